// Explosions: a skinned, animated model breaking up. "time" is the share of the clip played (0 to
// 1). Each bone combination has a mask on stage 1 (grey levels): a piece vanishes where its mask
// is darker than time, and the pieces drift out along their normals and fade as time goes on. The
// material's texture is on stage 0 when TextureEnable is set. Technique "Skin" for indexed-blended
// vertices (a palette of 26 matrices), "NonSkin" for rigid meshes (mWorldMatrixArray[0]).
// Blend indices arrive as a D3DCOLOR, normalised and in B, G, R, A order. The passes leave the
// destination blend to the drawing code (a spark burst draws with destination alpha).

float4x4 mViewProj;
float4x4 mWorldMatrixArray[26];
float4 MaterialDiffuse = {1.0, 1.0, 1.0, 1.0};
float time = 0.0;
int CurNumBones = 0;
int TextureEnable = 0;

sampler DecaleSampler { stage = 0; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; }
sampler MaskSampler { stage = 1; MinFilter = Linear; MagFilter = Linear; }

technique Skin {
    pass P0 {
        ZWriteEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        vertex <%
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
                if (dot(normal, normal) > 0.0) position += normalize(normal) * (0.25 * time);
                gl_Position = mViewProj * vec4(position, 1.0);
                uv = inTexCoord0.xy;
            }
        %>
        fragment <%
            in vec2 uv;
            vec4 PixelMain() {
                if (texture(MaskSampler, uv).r < time) discard;
                vec4 color = MaterialDiffuse;
                if (TextureEnable != 0) color *= texture(DecaleSampler, uv);
                return vec4(color.rgb, color.a * (1.0 - time));
            }
        %>
    }
}

technique NonSkin {
    pass P0 {
        ZWriteEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        vertex <%
            out vec2 uv;
            void VertexMain() {
                mat4 world = mWorldMatrixArray[0];
                vec3 normal = (world * vec4(inNormal.xyz, 0.0)).xyz;
                vec3 position = (world * vec4(inPosition.xyz, 1.0)).xyz;
                if (dot(normal, normal) > 0.0) position += normalize(normal) * (0.25 * time);
                gl_Position = mViewProj * vec4(position, 1.0);
                uv = inTexCoord0.xy;
            }
        %>
        fragment <%
            in vec2 uv;
            vec4 PixelMain() {
                vec4 color = MaterialDiffuse;
                if (TextureEnable != 0) color *= texture(DecaleSampler, uv);
                return vec4(color.rgb, color.a * (1.0 - time));
            }
        %>
    }
}
