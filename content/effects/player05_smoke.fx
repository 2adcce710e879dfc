// Character 05's missile smoke ("smoke.x" draws with it, compiled as "smoke.fxc"). The trail draws
// pass 3 only: each puff corner finds its puff in "vPosArray" by the slot its colour carries
// (red = slot), turns by the puff's angle (w), faces the camera through "mW" (scale and the
// camera's rotation) and fades by the colour's alpha. Passes 0-2 draw nothing.

float4x4 mW;
float4x4 mVP;
float4 vPosArray[30];
texture DecaleTex;

sampler DecaleSampler { texture = DecaleTex; MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }

technique Smoke {
    pass P0 {
        vertex <% void VertexMain() { gl_Position = vec4(0.0, 0.0, 2.0, 1.0); } %>
        fragment <% vec4 PixelMain() { return vec4(0.0); } %>
    }
    pass P1 {
        vertex <% void VertexMain() { gl_Position = vec4(0.0, 0.0, 2.0, 1.0); } %>
        fragment <% vec4 PixelMain() { return vec4(0.0); } %>
    }
    pass P2 {
        vertex <% void VertexMain() { gl_Position = vec4(0.0, 0.0, 2.0, 1.0); } %>
        fragment <% vec4 PixelMain() { return vec4(0.0); } %>
    }
    pass P3 {
        CullMode = None;
        ZWriteEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        vertex <%
            out vec2 uv;
            out float fade;
            void VertexMain() {
                int slot = clamp(int(inColor0.r * 255.0 + 0.5), 0, 29);
                vec4 puff = vPosArray[slot];
                float c = cos(puff.w);
                float s = sin(puff.w);
                vec2 corner = vec2(inPosition.x * c - inPosition.y * s, inPosition.x * s + inPosition.y * c);
                vec3 offset = (mW * vec4(corner, 0.0, 0.0)).xyz;
                gl_Position = mVP * vec4(puff.xyz + offset, 1.0);
                uv = inTexCoord0.xy;
                fade = inColor0.a;
            }
        %>
        fragment <%
            in vec2 uv;
            in float fade;
            vec4 PixelMain() {
                vec4 color = texture(DecaleSampler, uv);
                return vec4(color.rgb, color.a * fade);
            }
        %>
    }
}
