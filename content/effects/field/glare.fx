// Stage 07's glare. Technique 0 filters the chain of strips: each pass streaks its source along
// the strip (the quads come pre-placed in pixels of a viewport of 1/TextureDotX x 1/TextureDotY).
// Technique 1 draws the bright parts of the stage into the small square target.

float4x4 mWVP;
float4 MaterialDiffuse = {1.0, 1.0, 1.0, 1.0};
float TextureDotX = 0.00390625;
float TextureDotY = 0.03125;
texture DecaleTex;

sampler DecaleSampler { texture = DecaleTex; MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }

technique Chain {
    pass Level0 {
        CullMode = None;
        ZEnable = false;
        ZWriteEnable = false;
        AlphaBlendEnable = false;
        AlphaTestEnable = false;
        vertex <%
            out vec2 uv;
            void VertexMain() {
                uv = inTexCoord0.xy;
                gl_Position = vec4((inPosition.x + 0.5) * 2.0 * TextureDotX - 1.0,
                                   1.0 - (inPosition.y + 0.5) * 2.0 * TextureDotY, 0.0, 1.0);
            }
        %>
        fragment <%
            in vec2 uv;
            vec4 PixelMain() { return vec4(texture(DecaleSampler, uv).rgb, 1.0); }
        %>
    }
    pass Level1 {
        CullMode = None;
        ZEnable = false;
        ZWriteEnable = false;
        AlphaBlendEnable = false;
        AlphaTestEnable = false;
        vertex <%
            out vec2 uv;
            void VertexMain() {
                uv = inTexCoord0.xy;
                gl_Position = vec4((inPosition.x + 0.5) * 2.0 * TextureDotX - 1.0,
                                   1.0 - (inPosition.y + 0.5) * 2.0 * TextureDotY, 0.0, 1.0);
            }
        %>
        fragment <%
            in vec2 uv;
            vec4 PixelMain() {
                // The source is twice as wide: a streak of eight of its texels each way.
                vec3 sum = vec3(0.0);
                for (int k = -8; k <= 8; ++k)
                    sum += texture(DecaleSampler, uv + vec2(float(k) * TextureDotX * 0.5, 0.0)).rgb *
                           (1.0 - abs(float(k)) / 9.0);
                return vec4(sum / 9.0 * 1.5, 1.0);
            }
        %>
    }
}

technique Scene {
    pass Far {
        CullMode = None;
        AlphaBlendEnable = false;
        AlphaTestEnable = false;
        vertex <%
            void VertexMain() { gl_Position = mWVP * vec4(inPosition.xyz, 1.0); }
        %>
        fragment <%
            vec4 PixelMain() { return vec4(max(MaterialDiffuse.rgb - 0.7, 0.0) * 3.3, 1.0); }
        %>
    }
    pass Near {
        CullMode = None;
        AlphaBlendEnable = false;
        AlphaTestEnable = false;
        vertex <%
            void VertexMain() { gl_Position = mWVP * vec4(inPosition.xyz, 1.0); }
        %>
        fragment <%
            vec4 PixelMain() { return vec4(max(MaterialDiffuse.rgb - 0.7, 0.0) * 3.3, 1.0); }
        %>
    }
}
