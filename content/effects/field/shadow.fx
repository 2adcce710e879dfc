// The shadow-map passes' the shadowed arena effect.

float4x4 mWVP;

technique T0 {
    pass P0 {
        vertex <%
            in vec3 in_Position;
            out float depth;
            void main() {
                gl_Position = vec4(in_Position, 1.0) * mWVP;
                depth = gl_Position.z / gl_Position.w;
            }
        %>
        fragment <%
            in float depth;
            out vec4 color;
            void main() { color = vec4(depth, depth, depth, 1.0); }
        %>
    }
}
