// Weapon meshes: each weapon mesh of a character is drawn with this effect compiled under the
// mesh's own name ("shot.x": "shot.fxc"), so its texture shows (the shared standard effect draws
// such meshes untextured). The material's colour times its texture, times "mulColor", with the
// alpha scaled by "Alpha" (a weapon that fades sets it below 1).

float4x4 mWVP;
float4 MaterialDiffuse = {1.0, 1.0, 1.0, 1.0};
float4 mulColor = {1.0, 1.0, 1.0, 1.0};
float Alpha = 1.0;
texture DecaleTex;

sampler DecaleSampler { texture = DecaleTex; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; }

technique Weapon {
    pass P0 {
        vertex <%
            out vec2 uv;
            void VertexMain() {
                gl_Position = mWVP * vec4(inPosition.xyz, 1.0);
                uv = inTexCoord0.xy;
            }
        %>
        fragment <%
            in vec2 uv;
            vec4 PixelMain() {
                vec4 color = MaterialDiffuse * texture(DecaleSampler, uv) * mulColor;
                return vec4(color.rgb, color.a * Alpha);
            }
        %>
    }
}
