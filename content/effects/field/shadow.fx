// The shadow-map pass's mask: passes 2 to 4 lay down the camera's depth and leave the mask white;
// passes 0 and 1 darken it where a receiver is farther from the light than the caster that the
// light depth map ("ShadowTex", depth in red) holds there.

float4x4 mWVP;
float4x4 mWLP;
float4x4 mWLPB;
float offset = 0.005;
texture ShadowTex;

sampler ShadowSampler { texture = ShadowTex; MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }

technique Shadow {
    pass Props {
        CullMode = None;
        ZFunc = LessEqual;
        vertex <%
            out vec4 light;
            out vec4 lookup;
            void VertexMain() {
                gl_Position = mWVP * vec4(inPosition.xyz, 1.0);
                light = mWLP * vec4(inPosition.xyz, 1.0);
                lookup = mWLPB * vec4(inPosition.xyz, 1.0);
            }
        %>
        fragment <%
            in vec4 light;
            in vec4 lookup;
            vec4 PixelMain() {
                vec2 uv = lookup.xy / lookup.w;
                float depth = light.z / light.w;
                if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) return vec4(0.0);
                float caster = texture(ShadowSampler, uv).r;
                return depth - offset > caster ? vec4(0.0, 0.0, 0.0, 0.5) : vec4(0.0);
            }
        %>
    }
    pass Floor {
        CullMode = None;
        ZFunc = LessEqual;
        vertex <%
            out vec4 light;
            out vec4 lookup;
            void VertexMain() {
                gl_Position = mWVP * vec4(inPosition.xyz, 1.0);
                light = mWLP * vec4(inPosition.xyz, 1.0);
                lookup = mWLPB * vec4(inPosition.xyz, 1.0);
            }
        %>
        fragment <%
            in vec4 light;
            in vec4 lookup;
            vec4 PixelMain() {
                vec2 uv = lookup.xy / lookup.w;
                float depth = light.z / light.w;
                if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) return vec4(0.0);
                float caster = texture(ShadowSampler, uv).r;
                return depth - offset > caster ? vec4(0.0, 0.0, 0.0, 0.5) : vec4(0.0);
            }
        %>
    }
    pass Near {
        CullMode = None;
        vertex <%
            void VertexMain() { gl_Position = mWVP * vec4(inPosition.xyz, 1.0); }
        %>
        fragment <%
            vec4 PixelMain() { return vec4(1.0); }
        %>
    }
    pass FloorDepth {
        CullMode = None;
        vertex <%
            void VertexMain() { gl_Position = mWVP * vec4(inPosition.xyz, 1.0); }
        %>
        fragment <%
            vec4 PixelMain() { return vec4(1.0); }
        %>
    }
    pass PropsDepth {
        CullMode = None;
        vertex <%
            void VertexMain() { gl_Position = mWVP * vec4(inPosition.xyz, 1.0); }
        %>
        fragment <%
            vec4 PixelMain() { return vec4(1.0); }
        %>
    }
}
