// The shadow-map passes' the softened shadow effect.

float4x4 mWVP;

technique T0 {
    pass P0 {
        vertex <%
            out float depth;
            void VertexMain() {
                gl_Position = mWVP * vec4(inPosition.xyz, 1.0);
                depth = gl_Position.z / gl_Position.w;
            }
        %>
        fragment <%
            in float depth;
            vec4 PixelMain() { return vec4(depth, depth, depth, 1.0); }
        %>
    }
}
