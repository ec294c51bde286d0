/*
 * Compiles and links shader pairs, and holds the GLSL sources they are built from. BuildProgram
 * runs Compile on each stage, which puts kShaderHeader in front of the source, so no source here
 * may carry a version line of its own. The attribute locations written in the sources are a
 * contract with the code that sets up the vertex arrays. Failures come back as program 0 with the
 * driver's log in the error string.
 */
#include "platform/render/detail/GlShaders.h"

#include <vector>

namespace render::detail {

namespace {

// Returns 0 on failure, with the stage name and the log in error and the shader already deleted.
// On success error is left untouched.
GLuint Compile(GLenum stage, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    // Two strings are joined by GL in order; the header ends in a newline, so the source starts on
    // a line of its own.
    const char* parts[2] = {kShaderHeader, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // A driver may report a log length of 0. One zeroed char then still gives an empty,
        // terminated string to append.
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

// The caller owns the returned program. Each early return deletes what was made before it, so a
// failed fragment stage does not leak the vertex shader.
GLuint BuildProgram(const char* vertex, const char* fragment, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it once the program goes. This way both
    // the success and the failure path need to handle just the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(program, length, nullptr, log.data());
        error = std::string("link: ") + log.data();
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Normals use their own per-instance matrix, so unevenly scaled instances can still be lit
// correctly. They are normalized later, per fragment, because interpolation shortens them. The
// light-space position is computed from the same world position as the screen one, which ties the
// shadow lookup to the drawn surface.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;

uniform mat4 uViewProj;
uniform mat4 uLightViewProj;

out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vLightPos;

void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vColor = aColor;
    vUv = aUv;
    vLightPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vLightPos;

uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec4 uTexScaleOffset;
uniform vec3 uLightDir;      // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uCameraPos;
uniform float uGloss;
uniform float uUnlit;
uniform float uShadowStrength;  // 0: no shadows
uniform float uReceiveShadows;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;

layout(location = 0) out vec4 fragColor;

float Shadow(float ndl) {
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Slope-scaled bias keeps grazing faces free of acne.
    float bias = mix(0.004, 0.001, clamp(ndl, 0.0, 1.0));
    float z = p.z - bias;
    vec2 t = uShadowTexel * 1.25;
    // Four filtered taps of the comparison sampler: sixteen texels, a soft edge.
    float lit = texture(uShadowMap, vec3(p.xy + vec2(-t.x, -t.y), z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(t.x, -t.y), z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-t.x, t.y), z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(t.x, t.y), z));
    return lit * 0.25;
}

void main() {
    vec4 base = vColor * uColor * texture(uMainTex, vUv * uTexScaleOffset.xy + uTexScaleOffset.zw);
    if (uUnlit > 0.5) {
        fragColor = base;
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 l = -uLightDir;
    vec3 v = normalize(uCameraPos - vWorldPos);
    float ndl = dot(n, l);
    float shadow = 1.0;
    if (uShadowStrength > 0.0 && uReceiveShadows > 0.5) shadow = mix(1.0, Shadow(ndl), uShadowStrength);
    // Wrapped diffuse: the dark side still shows its shape.
    float diffuse = clamp((ndl + 0.3) / 1.3, 0.0, 1.0) * shadow;
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float specular = pow(max(dot(n, h), 0.0), mix(8.0, 90.0, uGloss)) * uGloss * shadow;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.22;
    vec3 color = base.rgb * (ambient + uLightColor * diffuse) + uLightColor * specular * 0.45 + uSkyColor * rim;
    // A soft shoulder instead of a hard clip keeps bright tops from washing out to white.
    vec3 over = max(color - 0.8, 0.0);
    color = min(color, vec3(0.8)) + 0.2 * (1.0 - exp(-over * 5.0));
    fragColor = vec4(color, base.a);
}
)";

// Uses the same locations as the lit shader for position and model matrix, so one vertex array
// serves both passes. The normal columns are simply not read.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

// The constant colour carries no information; the depth written by the rasterizer is the result of
// this pass.
const char* const kDepthFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Needs no vertex buffer, just a draw of three vertices. Numbers 0, 1 and 2 give p = (0,0), (2,0)
// and (0,2), which land at (-1,-1), (3,-1) and (-1,3) in clip space. On the visible part vHeight
// therefore runs from 0 at the bottom to 1 at the top. Depth is 1.0, the far plane.
const char* const kBackgroundVertex = R"(
out float vHeight;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vHeight = p.y;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The smoothstep flattens the blend near both edges: a quarter of the way up, the top colour has a
// weight of about 0.16 instead of 0.25.
const char* const kBackgroundFragment = R"(
in float vHeight;
uniform vec3 uTop;
uniform vec3 uBottom;
layout(location = 0) out vec4 fragColor;
void main() {
    float t = smoothstep(0.0, 1.0, vHeight);
    fragColor = vec4(mix(uBottom, uTop, t), 1.0);
}
)";

// One unit quad serves every size and texture region. With uRect (-1, -0.5, 2, 1) the corner (1,
// 1) lands at (1, 0.5), and uUvRect (0.5, 0, 0.5, 1) shows the right half of the texture.
const char* const kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;  // unit quad, corners at 0 and 1
uniform mat4 uMvp;
uniform vec4 uRect;    // x, y, width, height of the quad in its object's plane
uniform vec4 uUvRect;  // x, y, width, height in the texture
out vec2 vUv;
void main() {
    vUv = uUvRect.xy + aPosition.xy * uUvRect.zw;
    gl_Position = uMvp * vec4(uRect.xy + aPosition.xy * uRect.zw, 0.0, 1.0);
}
)";

// Nearly transparent fragments are discarded so they write neither colour nor depth. The colour is
// not multiplied by alpha here, unlike in the particle shader, so the two need different blend
// factors if their textures hold straight alpha.
const char* const kQuadFragment = R"(
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uColor;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = texture(uTex, vUv) * uColor;
    if (c.a < 0.01) discard;
    fragColor = c;
}
)";

// Corners run from -1 to 1 and are scaled by half the size, so iSize is the full edge length when
// the camera axes are unit vectors. Expects a draw of six vertices per instance; a higher vertex
// number would read past the corner table.
const char* const kParticleVertex = R"(
// One instance per particle; six corners of a quad made from the vertex number.
layout(location = 0) in vec3 iCenter;
layout(location = 1) in vec4 iColor;
layout(location = 2) in float iSize;
uniform mat4 uViewProj;
uniform vec3 uRight;  // the camera's axes in the world, so the quad faces it
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    const vec2 corners[6] = vec2[6](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
    vec2 c = corners[gl_VertexID];
    vCorner = c;
    vColor = iColor;
    vec3 world = iCenter + (uRight * c.x + uUp * c.y) * (iSize * 0.5);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Distance is 1 at the middle of an edge and about 1.41 in the corners, so the quad's square
// outline never shows. Opacity is full up to 0.35 and half at 0.675. The premultiplied result
// needs a source blend factor of one; multiplying by alpha again would darken the rims.
const char* const kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    // A soft round spot: full in the middle, fading to nothing at the rim.
    float r = length(vCorner);
    float a = vColor.a * (1.0 - smoothstep(0.35, 1.0, r));
    if (a < 0.004) discard;
    fragColor = vec4(vColor.rgb * a, a);  // premultiplied
}
)";

// The UI: screen-space triangles, textured and tinted.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Everything leaves premultiplied, so one blend mode serves both kinds of texture.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uPremultiplied;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    if (uPremultiplied < 0.5) t.rgb *= t.a;
    fragColor = t * vec4(vColor.rgb * vColor.a, vColor.a);
}
)";

}  // namespace render::detail
