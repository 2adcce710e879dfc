// Character 04's hand trail: camera-facing quads from the shared particle buffers. A quad's colour
// names its entry of "vPosArray" (xyz the particle's place, w added to its base size) and its alpha
// fades with the particle's age; "mW" turns the quad to face the camera.

float4x4 mW;
float4x4 mVP;
float4 vPosArray[30];
texture DecaleTex;

sampler DecaleSampler { texture = DecaleTex; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; }

technique Trail {
    pass P0 {
        vertex <%
            out vec2 uv;
            out float alpha;
            void VertexMain() {
                vec4 p = vPosArray[int(inColor0.r * 255.0 + 0.5)];
                float size = 0.3 + p.w;
                vec4 corner = mW * vec4(inPosition.xyz * size, 0.0);
                gl_Position = mVP * vec4(p.xyz + corner.xyz, 1.0);
                uv = inTexCoord0.xy;
                alpha = inColor0.a;
            }
        %>
        fragment <%
            in vec2 uv;
            in float alpha;
            vec4 PixelMain() {
                vec4 color = texture(DecaleSampler, uv);
                return vec4(color.rgb, color.a * 2.0 * alpha);
            }
        %>
    }
}
