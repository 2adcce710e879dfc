// The stages' mesh effect: material colour, optional texture, a light from the stage and, on
// stage 04, a pulse ("Power") over a second texture; "offsetUV" moves the texture along u (stage
// 06's water). One pass per material subset (the stage draws subset i with pass i).

float4x4 mW;
float4x4 mWVP;
float4 vLightDir = {-0.5, 0.7, -0.5, 0.0};
float4 MaterialDiffuse = {1.0, 1.0, 1.0, 1.0};
int DrawType = 1;
float scroll = 0.0;
float offsetUV = 0.0;
float Power = 0.0;
texture DecaleTex;
texture MagicTex;

sampler DecaleSampler { texture = DecaleTex; MinFilter = Linear; MagFilter = Linear; }
sampler MagicSampler { texture = MagicTex; MinFilter = Linear; MagFilter = Linear; }

technique Stage {
    pass P0 {
        CullMode = None;
        vertex <%
            out vec4 diffuse;
            out vec2 uv;
            void VertexMain() {
                gl_Position = mWVP * vec4(inPosition.xyz, 1.0);
                vec3 normal = (mW * vec4(inNormal.xyz, 0.0)).xyz;
                // A mesh drawn without "mW" (stage 06's water) is lit as if facing the light.
                float facing = dot(normal, normal) > 0.0 ? max(dot(normalize(normal), normalize(vLightDir.xyz)), 0.0) : 1.0;
                float lit = DrawType != 0 ? 0.6 + 0.4 * facing : 1.0;
                diffuse = vec4(MaterialDiffuse.rgb * lit, MaterialDiffuse.a);
                uv = inTexCoord0.xy + vec2(offsetUV, scroll);
            }
        %>
        fragment <%
            in vec4 diffuse;
            in vec2 uv;
            vec4 PixelMain() {
                vec4 color = diffuse;
                if ((DrawType & 4) != 0) color *= texture(DecaleSampler, uv);
                color.rgb += Power * 0.25 * texture(MagicSampler, uv).rgb;
                return color;
            }
        %>
    }
    pass P1 {
        CullMode = None;
        vertex <%
            out vec4 diffuse;
            out vec2 uv;
            void VertexMain() {
                gl_Position = mWVP * vec4(inPosition.xyz, 1.0);
                vec3 normal = (mW * vec4(inNormal.xyz, 0.0)).xyz;
                // A mesh drawn without "mW" (stage 06's water) is lit as if facing the light.
                float facing = dot(normal, normal) > 0.0 ? max(dot(normalize(normal), normalize(vLightDir.xyz)), 0.0) : 1.0;
                float lit = DrawType != 0 ? 0.6 + 0.4 * facing : 1.0;
                diffuse = vec4(MaterialDiffuse.rgb * lit, MaterialDiffuse.a);
                uv = inTexCoord0.xy + vec2(offsetUV, scroll);
            }
        %>
        fragment <%
            in vec4 diffuse;
            in vec2 uv;
            vec4 PixelMain() {
                vec4 color = diffuse;
                if ((DrawType & 4) != 0) color *= texture(DecaleSampler, uv);
                color.rgb += Power * 0.25 * texture(MagicSampler, uv).rgb;
                return color;
            }
        %>
    }
    pass P2 {
        CullMode = None;
        vertex <%
            out vec4 diffuse;
            out vec2 uv;
            void VertexMain() {
                gl_Position = mWVP * vec4(inPosition.xyz, 1.0);
                vec3 normal = (mW * vec4(inNormal.xyz, 0.0)).xyz;
                // A mesh drawn without "mW" (stage 06's water) is lit as if facing the light.
                float facing = dot(normal, normal) > 0.0 ? max(dot(normalize(normal), normalize(vLightDir.xyz)), 0.0) : 1.0;
                float lit = DrawType != 0 ? 0.6 + 0.4 * facing : 1.0;
                diffuse = vec4(MaterialDiffuse.rgb * lit, MaterialDiffuse.a);
                uv = inTexCoord0.xy + vec2(offsetUV, scroll);
            }
        %>
        fragment <%
            in vec4 diffuse;
            in vec2 uv;
            vec4 PixelMain() {
                vec4 color = diffuse;
                if ((DrawType & 4) != 0) color *= texture(DecaleSampler, uv);
                color.rgb += Power * 0.25 * texture(MagicSampler, uv).rgb;
                return color;
            }
        %>
    }
    pass P3 {
        CullMode = None;
        vertex <%
            out vec4 diffuse;
            out vec2 uv;
            void VertexMain() {
                gl_Position = mWVP * vec4(inPosition.xyz, 1.0);
                vec3 normal = (mW * vec4(inNormal.xyz, 0.0)).xyz;
                // A mesh drawn without "mW" (stage 06's water) is lit as if facing the light.
                float facing = dot(normal, normal) > 0.0 ? max(dot(normalize(normal), normalize(vLightDir.xyz)), 0.0) : 1.0;
                float lit = DrawType != 0 ? 0.6 + 0.4 * facing : 1.0;
                diffuse = vec4(MaterialDiffuse.rgb * lit, MaterialDiffuse.a);
                uv = inTexCoord0.xy + vec2(offsetUV, scroll);
            }
        %>
        fragment <%
            in vec4 diffuse;
            in vec2 uv;
            vec4 PixelMain() {
                vec4 color = diffuse;
                if ((DrawType & 4) != 0) color *= texture(DecaleSampler, uv);
                color.rgb += Power * 0.25 * texture(MagicSampler, uv).rgb;
                return color;
            }
        %>
    }
}
