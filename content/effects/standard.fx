// The shared effect of static geometry: stage props, weapons, short-lived effects.
// DrawType bit 4: the subset has a texture in DecaleTex; bit 2: the vertices' colour multiplies
// the material's (stage 07's lamp sprites).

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
            out vec4 diffuse;
            out vec2 uv;
            void VertexMain() {
                gl_Position = mWVP * vec4(inPosition.xyz, 1.0);
                // Half the colour is ambient; a mesh without normals is lit as if facing the light.
                vec3 normal = (mW * vec4(inNormal.xyz, 0.0)).xyz;
                float light = 1.0;
                if (dot(normal, normal) > 0.0 && dot(vLightDir.xyz, vLightDir.xyz) > 0.0)
                    light = max(dot(normalize(normal), -normalize(vLightDir.xyz)), 0.0);
                diffuse = vec4(MaterialDiffuse.rgb * (0.5 + 0.5 * light), MaterialDiffuse.a);
                if ((DrawType & 2) != 0) diffuse *= inColor0;
                uv = inTexCoord0.xy;
            }
        %>
        fragment <%
            in vec4 diffuse;
            in vec2 uv;
            vec4 PixelMain() {
                vec4 color = diffuse;
                if ((DrawType & 4) != 0) color *= texture(DecaleSampler, uv);
                return color;
            }
        %>
    }
}
