// The shadow-map pass's last step: the mask, softened over the pixels around each one, drawn over
// the whole viewport (the quad's texture coordinates run 0 to 1 across it); the device multiplies
// the back buffer by the result.

float TextureDotX = 0.0015625;
float TextureDotY = 0.0020833334;
texture DecaleTex;

sampler DecaleSampler { texture = DecaleTex; MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }

technique Soft {
    pass P0 {
        CullMode = None;
        ZEnable = false;
        AlphaTestEnable = false;
        vertex <%
            out vec2 uv;
            void VertexMain() {
                uv = inTexCoord0.xy;
                gl_Position = vec4(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0, 0.0, 1.0);
            }
        %>
        fragment <%
            in vec2 uv;
            vec4 PixelMain() {
                vec2 dx = vec2(TextureDotX, 0.0);
                vec2 dy = vec2(0.0, TextureDotY);
                vec4 sum = texture(DecaleSampler, uv) * 4.0;
                sum += texture(DecaleSampler, uv - dx) * 2.0 + texture(DecaleSampler, uv + dx) * 2.0;
                sum += texture(DecaleSampler, uv - dy) * 2.0 + texture(DecaleSampler, uv + dy) * 2.0;
                sum += texture(DecaleSampler, uv - dx - dy) + texture(DecaleSampler, uv + dx - dy);
                sum += texture(DecaleSampler, uv - dx + dy) + texture(DecaleSampler, uv + dx + dy);
                return vec4((sum / 16.0).rgb, 1.0);
            }
        %>
    }
}
