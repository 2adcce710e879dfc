// The shared effect of static geometry: stage props, weapons, short-lived effects.
// DrawType bit 4: the subset has a texture in DecaleTex.

float4x4 mW;
float4x4 mWVP;
float4 vLightDir = {0.0, -1.0, 0.0, 0.0};
float4 MaterialDiffuse = {1.0, 1.0, 1.0, 1.0};
int DrawType = 0;
texture DecaleTex;

sampler DecaleSampler { texture = DecaleTex; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; }

technique Standard {
    pass P0 {
        vertex <%
            in vec3 in_Position;
            in vec3 in_Normal;
            in vec2 in_TexCoord0;
            out vec4 diffuse;
            out vec2 uv;
            void main() {
                gl_Position = vec4(in_Position, 1.0) * mWVP;
                vec3 normal = normalize((vec4(in_Normal, 0.0) * mW).xyz);
                float light = max(dot(normal, -normalize(vLightDir.xyz)), 0.0);
                diffuse = vec4(MaterialDiffuse.rgb * (0.5 + 0.5 * light), MaterialDiffuse.a);
                uv = in_TexCoord0;
            }
        %>
        fragment <%
            in vec4 diffuse;
            in vec2 uv;
            out vec4 color;
            void main() {
                color = diffuse;
                if ((DrawType & 4) != 0) color *= texture(DecaleSampler, uv);
            }
        %>
    }
}
