// Toon-shaded character bodies. Technique "Skin": indexed-blended vertices, up to four bones each
// from a palette of 26 matrices (offset x combined x world). Pass 0 the body: the light's angle
// looks up the ramp on stage 1 ("toon.png"), times the material colour and, when TextureEnable is
// set, the texture on stage 0. Pass 1 the outline: the body pushed out along its normals by
// fThickness in a dark colour (drawn over back faces). Pass 2 the shadow map: depth under mViewProj.
// Blend indices arrive as a D3DCOLOR, normalised and in B, G, R, A order.

float4x4 mViewProj;
float4x4 mWorldMatrixArray[26];
float4 vLightDir = {0.0, -1.0, 0.0, 0.0};
float4 MaterialDiffuse = {1.0, 1.0, 1.0, 1.0};
float fThickness = 0.0;
int CurNumBones = 0;
int TextureEnable = 0;

sampler DecaleSampler { stage = 0; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; }
sampler ToonSampler { stage = 1; MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }

technique Skin {
    pass Body {
        vertex <%
            out float shade;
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
                // Without a light or a normal the surface is lit as if it faced the light.
                float light = 1.0;
                if (dot(normal, normal) > 0.0 && dot(vLightDir.xyz, vLightDir.xyz) > 0.0)
                    light = dot(normalize(normal), -normalize(vLightDir.xyz));
                shade = clamp(light * 0.5 + 0.5, 0.02, 0.98);
                uv = inTexCoord0.xy;
            }
        %>
        fragment <%
            in float shade;
            in vec2 uv;
            vec4 PixelMain() {
                vec4 color = MaterialDiffuse;
                if (TextureEnable != 0) color *= texture(DecaleSampler, uv);
                vec3 tone = texture(ToonSampler, vec2(shade, 0.5)).rgb;
                return vec4(color.rgb * tone, color.a);
            }
        %>
    }
    pass Outline {
        vertex <%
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
                if (dot(normal, normal) > 0.0) position += normalize(normal) * fThickness;
                gl_Position = mViewProj * vec4(position, 1.0);
            }
        %>
        fragment <%
            vec4 PixelMain() { return vec4(0.06, 0.05, 0.08, MaterialDiffuse.a); }
        %>
    }
    pass Shadow {
        vertex <%
            out float depth;
            void VertexMain() {
                ivec4 index = ivec4(inBlendIndices.zyxw * 255.002);
                float weights[4] = float[4](inBlendWeight.x, inBlendWeight.y, inBlendWeight.z, 0.0);
                vec3 position = vec3(0.0);
                float last = 1.0;
                for (int i = 0; i < CurNumBones && i < 3; ++i) {
                    position += (mWorldMatrixArray[index[i]] * vec4(inPosition.xyz, 1.0)).xyz * weights[i];
                    last -= weights[i];
                }
                position += (mWorldMatrixArray[index[min(CurNumBones, 3)]] * vec4(inPosition.xyz, 1.0)).xyz * last;
                gl_Position = mViewProj * vec4(position, 1.0);
                depth = gl_Position.z / gl_Position.w;
            }
        %>
        fragment <%
            in float depth;
            vec4 PixelMain() { return vec4(depth, depth, depth, 1.0); }
        %>
    }
}
