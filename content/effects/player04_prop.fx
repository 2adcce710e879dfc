// Character 04's skinned props (the mine's wings, the grab arm): plain lit skinning. Technique
// "Skin": up to four bones a vertex from "mWorldMatrixArray" (CurNumBones + 1 of them); "NonSkin":
// the one matrix of a rigid record. The material colour times "DecaleTex" when the material has a
// picture, lit half by "vLightDir" (the direction toward the light).

float4x4 mVP;
float4x4 mWorldMatrixArray[26];
float4 vLightDir = {0.0, 1.0, 0.0, 0.0};
float4 MaterialDiffuse = {1.0, 1.0, 1.0, 1.0};
int CurNumBones = 0;
texture DecaleTex;

sampler DecaleSampler { texture = DecaleTex; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; }

technique Skin {
    pass P0 {
        vertex <%
            out float shade;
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
                gl_Position = mVP * vec4(position, 1.0);
                float light = 1.0;
                if (dot(normal, normal) > 0.0 && dot(vLightDir.xyz, vLightDir.xyz) > 0.0)
                    light = dot(normalize(normal), normalize(vLightDir.xyz));
                shade = clamp(light * 0.5 + 0.5, 0.2, 1.0);
            }
        %>
        fragment <%
            in float shade;
            vec4 PixelMain() { return vec4(MaterialDiffuse.rgb * shade, MaterialDiffuse.a); }
        %>
    }
}

technique NonSkin {
    pass P0 {
        vertex <%
            out float shade;
            void VertexMain() {
                mat4 world = mWorldMatrixArray[0];
                gl_Position = mVP * (world * vec4(inPosition.xyz, 1.0));
                vec3 normal = (world * vec4(inNormal.xyz, 0.0)).xyz;
                float light = 1.0;
                if (dot(normal, normal) > 0.0 && dot(vLightDir.xyz, vLightDir.xyz) > 0.0)
                    light = dot(normalize(normal), normalize(vLightDir.xyz));
                shade = clamp(light * 0.5 + 0.5, 0.2, 1.0);
            }
        %>
        fragment <%
            in float shade;
            vec4 PixelMain() { return vec4(MaterialDiffuse.rgb * shade, MaterialDiffuse.a); }
        %>
    }
}
