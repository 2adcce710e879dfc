// Toon-shaded rigid parts of the characters. Pass 0 the body: the light's angle looks up the ramp
// on stage 1 ("toon.png"), times the material colour and, when TextureEnable is set, the texture
// on stage 0. Pass 1 the outline: the mesh pushed out along its normals by fThickness in a dark
// colour (drawn over back faces). Pass 2 the shadow map: depth under mWVP.

float4x4 mW;
float4x4 mVP;
float4x4 mWVP;
float4 vLightDir = {0.0, -1.0, 0.0, 0.0};
float4 MaterialDiffuse = {1.0, 1.0, 1.0, 1.0};
float fThickness = 0.0;
int TextureEnable = 0;

sampler DecaleSampler { stage = 0; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; }
sampler ToonSampler { stage = 1; MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }

technique Outline {
    pass Body {
        vertex <%
            out float shade;
            out vec2 uv;
            void VertexMain() {
                gl_Position = mWVP * vec4(inPosition.xyz, 1.0);
                vec3 normal = (mW * vec4(inNormal.xyz, 0.0)).xyz;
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
    pass Line {
        vertex <%
            void VertexMain() {
                vec3 position = (mW * vec4(inPosition.xyz, 1.0)).xyz;
                vec3 normal = (mW * vec4(inNormal.xyz, 0.0)).xyz;
                if (dot(normal, normal) > 0.0) position += normalize(normal) * fThickness;
                gl_Position = mVP * vec4(position, 1.0);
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
                gl_Position = mWVP * vec4(inPosition.xyz, 1.0);
                depth = gl_Position.z / gl_Position.w;
            }
        %>
        fragment <%
            in float depth;
            vec4 PixelMain() { return vec4(depth, depth, depth, 1.0); }
        %>
    }
}
