// Height of the stage's geometry seen from above: (posBase.y - y) / distance as a 24-bit fraction,
// high byte in red, middle in green, low in blue. The height-map build looks straight down from
// posBase.y + 1 with an orthographic projection of near plane 1 and far plane distance + 1, so
// that fraction is the pixel's depth.

float4x4 mWVP;
float4 posBase = {0.0, 10.0, 0.0, 1.0};
float distance = 35.0;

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
            vec4 PixelMain() {
                float t = min(floor(clamp(depth, 0.0, 1.0) * 16777216.0 + 0.5), 16777215.0);
                float r = floor(t / 65536.0);
                float g = floor((t - r * 65536.0) / 256.0);
                float b = t - r * 65536.0 - g * 256.0;
                return vec4(r / 255.0, g / 255.0, b / 255.0, 1.0);
            }
        %>
    }
}
