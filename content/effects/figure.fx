// Skinned and rigid figures. "Skin": indexed-blended vertices, up to four bones each from a palette
// of 26 matrices (offset x combined x world); pass 0 with the material's texture, pass 1 without.
// "NonSkin": rigid meshes with one world matrix; TextureEnable says whether DecaleTex is set.
// Blend indices arrive as a D3DCOLOR, normalised and in B, G, R, A order.

float4x4 mViewProj;
float4x4 mWorldMatrixArray[26];
float4 lhtDir = {0.0, 0.7071068, -0.7071068, 0.0};
float4 MaterialDiffuse = {1.0, 1.0, 1.0, 1.0};
float4 MaterialAmbient = {0.25, 0.25, 0.25, 1.0};
int CurNumBones = 0;
int TextureEnable = 0;
texture DecaleTex;

sampler DecaleSampler { texture = DecaleTex; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; }

technique Skin {
    pass Textured {
        vertex <%
            out vec4 diffuse;
            out vec2 uv;
            void VertexMain() {
                ivec4 index = ivec4(inBlendIndices.zyxw * 255.002);
                float weights[4] = float[4](inBlendWeight.x, inBlendWeight.y, inBlendWeight.z, 0.0);
                vec3 position = vec3(0.0);
                vec3 normal = vec3(0.0);
                float last = 1.0;
                for (int i = 0; i < CurNumBones && i < 3; ++i) {
                    mat4 bone = mWorldMatrixArray[index[i]];
                    position += (bone * vec4(inPosition.xyz, 1.0)).xyz * weights[i];
                    normal += (bone * vec4(inNormal.xyz, 0.0)).xyz * weights[i];
                    last -= weights[i];
                }
                mat4 lastBone = mWorldMatrixArray[index[min(CurNumBones, 3)]];
                position += (lastBone * vec4(inPosition.xyz, 1.0)).xyz * last;
                normal += (lastBone * vec4(inNormal.xyz, 0.0)).xyz * last;
                gl_Position = mViewProj * vec4(position, 1.0);
                float light = max(dot(normalize(normal), lhtDir.xyz), 0.0);
                diffuse = vec4(MaterialAmbient.rgb + MaterialDiffuse.rgb * light, MaterialDiffuse.a);
                uv = inTexCoord0.xy;
            }
        %>
        fragment <%
            in vec4 diffuse;
            in vec2 uv;
            vec4 PixelMain() { return diffuse * texture(DecaleSampler, uv); }
        %>
    }
    pass Untextured {
        vertex <%
            out vec4 diffuse;
            void VertexMain() {
                ivec4 index = ivec4(inBlendIndices.zyxw * 255.002);
                float weights[4] = float[4](inBlendWeight.x, inBlendWeight.y, inBlendWeight.z, 0.0);
                vec3 position = vec3(0.0);
                vec3 normal = vec3(0.0);
                float last = 1.0;
                for (int i = 0; i < CurNumBones && i < 3; ++i) {
                    mat4 bone = mWorldMatrixArray[index[i]];
                    position += (bone * vec4(inPosition.xyz, 1.0)).xyz * weights[i];
                    normal += (bone * vec4(inNormal.xyz, 0.0)).xyz * weights[i];
                    last -= weights[i];
                }
                mat4 lastBone = mWorldMatrixArray[index[min(CurNumBones, 3)]];
                position += (lastBone * vec4(inPosition.xyz, 1.0)).xyz * last;
                normal += (lastBone * vec4(inNormal.xyz, 0.0)).xyz * last;
                gl_Position = mViewProj * vec4(position, 1.0);
                float light = max(dot(normalize(normal), lhtDir.xyz), 0.0);
                diffuse = vec4(MaterialAmbient.rgb + MaterialDiffuse.rgb * light, MaterialDiffuse.a);
            }
        %>
        fragment <%
            in vec4 diffuse;
            vec4 PixelMain() { return diffuse; }
        %>
    }
}

technique NonSkin {
    pass P0 {
        vertex <%
            out vec4 diffuse;
            out vec2 uv;
            void VertexMain() {
                mat4 world = mWorldMatrixArray[0];
                gl_Position = mViewProj * (world * vec4(inPosition.xyz, 1.0));
                vec3 normal = normalize((world * vec4(inNormal.xyz, 0.0)).xyz);
                float light = max(dot(normal, lhtDir.xyz), 0.0);
                diffuse = vec4(MaterialAmbient.rgb + MaterialDiffuse.rgb * light, MaterialDiffuse.a);
                uv = inTexCoord0.xy;
            }
        %>
        fragment <%
            in vec4 diffuse;
            in vec2 uv;
            vec4 PixelMain() {
                return TextureEnable != 0 ? diffuse * texture(DecaleSampler, uv) : diffuse;
            }
        %>
    }
}
