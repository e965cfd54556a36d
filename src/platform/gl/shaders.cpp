#include "platform/gl/shaders.h"

namespace corral::gl {
namespace {

// Bodies are written once in the common subset of GLSL 3.30 and GLSL ES 3.00.

// Light and fog are per vertex on meshes: the large flat surfaces (ground, walls) cover most of the
// screen and change little across a face, while per-pixel terms there made the fill the
// frame's largest cost. Long boxes get a mesh cut into sections along their length, so the
// fog still deepens along a long ground.
const char* kMeshInputs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 iPos;
layout(location = 3) in vec4 iRot;
layout(location = 4) in vec3 iScale;
layout(location = 5) in vec4 iColor;
uniform mat4 uViewProj;
)";

// Shared by the mesh vertex shader and the ball's fragment shader: one light for both.
const char* kLight = R"(
uniform vec3 uLightDir;   // towards the light
uniform vec3 uEye;
uniform vec2 uFog;        // start, end distance
uniform vec3 uFogColor;
uniform vec3 uLightColor; // the sun's colour
uniform vec3 uSkyColor;   // tints the light from above
vec3 qrot(vec4 q, vec3 v) { return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v); }
vec4 shade(vec3 world, vec3 n, vec4 color) {
  float diffuse = max(dot(n, uLightDir), 0.0);
  // Sky above, warm bounce below: soft and bright, no black sides.
  vec3 sky = mix(vec3(0.58, 0.62, 0.70), uSkyColor, 0.25);
  vec3 ambient = mix(vec3(0.42, 0.40, 0.40), sky, n.y * 0.5 + 0.5);
  vec3 toEye = uEye - world;
  float dist = length(toEye);
  toEye /= max(dist, 1e-4);
  // Clamped both ways: pow() of a base below zero is undefined (NaN under Mesa), and a ball's
  // middle faces the eye to within rounding.
  float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 3.0) * 0.12;
  float specular = pow(max(dot(reflect(-uLightDir, n), toEye), 0.0), 24.0) * 0.25;
  vec3 lit = color.rgb * (ambient + diffuse * 0.5 * uLightColor) + vec3(rim + specular);
  float fog = clamp((dist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  return vec4(mix(lit, uFogColor, fog * fog), color.a);
}
)";

const char* kMeshMain = R"(
out vec4 vColor;
void main() {
  vec3 world = iPos + qrot(iRot, aPos * iScale);
  vColor = shade(world, normalize(qrot(iRot, aNormal / iScale)), iColor);
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Spheres and ellipsoids are ray traced per pixel on a flat polygon that covers their outline:
// a software renderer pays on one thread for every triangle that faces the eye, and the
// polygon has few. In the space where the body is the unit sphere, the polygon lies in the
// plane of the tangent circle seen from the eye (the eye D away, at the polar angle acos(1/D)
// from the line to it) and circumscribes that circle, so it covers the body's outline.
const char* kBallVertex = R"(
uniform vec3 uUp;     // the camera's: the polygon's turn about the line to the eye follows
uniform vec3 uRight;  // the view, not the body's spin
uniform float uPixel; // a scene pixel's size in the world, one unit in front of the eye
out vec3 vUnit;       // the fragment's point on the polygon, in unit-sphere space
out vec3 vWorld;      // the same point in the world
flat out vec3 vEyeUnit;
flat out vec4 vRot;
flat out vec3 vScale;
flat out vec4 vBodyColor;
void main() {
  vec4 inverse = vec4(-iRot.xyz, iRot.w);
  vec3 radii = iScale * 0.5;
  vec3 e = qrot(inverse, uEye - iPos) / radii;
  float dist = length(e);
  vec3 d = dist > 1e-6 ? e / dist : vec3(0.0, 0.0, 1.0);
  vec3 side = cross(qrot(inverse, uUp), d);
  side = dot(side, side) > 1e-4 ? side : cross(qrot(inverse, uRight), d);
  vec3 u = normalize(side);
  vec3 v = cross(d, u);
  float cosRim = 1.0 / max(dist, 1.0);
  float sinRim = sqrt(1.0 - cosRim * cosRim);
  // Grown by a pixel and a half beyond the outline, where its smoothed edge still covers a
  // little of the pixels.
  float pixel = uPixel * length(uEye - iPos) / min(radii.x, min(radii.y, radii.z));
  float grow = clamp(1.0 + 1.5 * pixel / max(sinRim, 1e-4), 1.0, 2.0);
  vec3 p = cosRim * d + sinRim * grow * 2.0 * (aPos.x * u + aPos.y * v);
  vUnit = p;
  vWorld = iPos + qrot(iRot, p * radii);
  vEyeUnit = e;
  vRot = iRot;
  vScale = iScale;
  vBodyColor = iColor;
  // With the eye inside or on the body nothing is drawn, as a closed mesh shows only its
  // culled back faces there: every vertex on one point beyond the far plane.
  gl_Position = dist > 1.0 ? uViewProj * vec4(vWorld, 1.0) : vec4(0.0, 0.0, 2.0, 1.0);
}
)";

// The ray from the eye through the fragment meets the unit sphere where the body's surface
// is: its light as the meshes', its depth written so balls meet the ground and each other
// where their surfaces do.
const char* kBallFragment = R"(
uniform mat4 uViewProj;
in vec3 vUnit;
in vec3 vWorld;
flat in vec3 vEyeUnit;
flat in vec4 vRot;
flat in vec3 vScale;
flat in vec4 vBodyColor;
uniform float uCut;
out vec4 fragColor;
void main() {
  vec3 ray = vUnit - vEyeUnit;
  float toPolygon = length(ray);
  ray /= toPolygon;
  float along = -dot(vEyeUnit, ray);
  // The squared miss distance from the centre, taken apart from the eye's distance so that
  // far balls keep their precision.
  vec3 nearest = vEyeUnit + along * ray;
  float inside = 1.0 - dot(nearest, nearest);
  // The share of the pixel inside the outline, from how many pixels the ray passes inside
  // it: a discarded fragment has no samples for multisampling to smooth, so the outline
  // smooths itself (as coverage with multisampling, as alpha when blended). Below uCut the
  // pixel is left out: one half with a single sample, the outline as it is.
  float edge = length(vec2(dFdx(inside), dFdy(inside)));
  float coverage = clamp(0.5 + inside / max(edge, 1e-7), 0.0, 1.0);
  if (coverage <= uCut) discard;
  float t = along - sqrt(max(inside, 0.0));
  vec3 p = vEyeUnit + t * ray;
  vec3 world = uEye + (t / toPolygon) * (vWorld - uEye);
  vec4 color = shade(world, normalize(qrot(vRot, p / vScale)), vBodyColor);
  vec4 clip = uViewProj * vec4(world, 1.0);
  gl_FragDepth = 0.5 * (gl_DepthRange.diff * clip.z / clip.w + gl_DepthRange.near + gl_DepthRange.far);
#ifdef OPAQUE
  // Multisampled, alpha to coverage; else the pixel is the body's whole, no sky showing.
  fragColor = vec4(color.rgb, uCut > 0.0 ? 0.0 : coverage);
#else
  fragColor = vec4(color.rgb, color.a * coverage);
#endif
}
)";

// The opaque pass writes no sky in its alpha (the scene's alpha is how much sky shows). It
// still reads the colour's alpha (never below zero, so the minimum is 0): a software GL
// compiles one triangle set-up for each set of fragment inputs read, and reading the same as
// the translucent pass shares its set-up (a few milliseconds of the first frame).
const char* kMeshOpaqueFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, min(vColor.a, 0.0)); }
)";

const char* kMeshFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const char* kSkyVertex = R"(
uniform float uFrom;   // screen height (0 bottom, 1 top) below which the sky is the clear colour
out float vY;
void main() {
  // A strip of four corners from the vertex index alone, over the band from uFrom to the top:
  // below it the gradient equals the clear colour, so drawing there would change nothing.
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  vY = mix(uFrom, 1.0, corner.y);
  vec2 p = vec2(corner.x * 2.0 - 1.0, vY * 2.0 - 1.0);
  gl_Position = vec4(p, 0.9999, 1.0);  // behind every body short of the far plane
}
)";

const char* kSkyFragment = R"(
in float vY;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform float uFrom;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uHorizon, uTop, smoothstep(uFrom, 1.0, vY)), 1.0); }
)";

const char* kUiVertex = R"(
layout(location = 0) in vec4 aPosLocal;   // screen position (px, y up), local position or uv
layout(location = 1) in vec4 aShape;      // half size, corner radius, edge softness
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vLocal;
flat out vec4 vShape;  // the same at every corner of a quad: no need to interpolate
flat out vec4 vColor;
void main() {
  vLocal = aPosLocal.zw;
  vShape = aShape;
  vColor = aColor;
  gl_Position = vec4(aPosLocal.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes and text have a program each: one program with a branch between them made every
// UI pixel pay for both the distance field and the font lookup.
const char* kUiShapeFragment = R"(
in vec2 vLocal;
flat in vec4 vShape;
flat in vec4 vColor;
out vec4 fragColor;
void main() {
  vec2 q = abs(vLocal) - vShape.xy + vShape.z;
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
  fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(-vShape.w, vShape.w, d)));
}
)";

// A glyph's shape is (-1, 0, 0, 0), so the step is 1. It is read only so that the text has the
// shapes' fragment inputs and shares their triangle set-up in a software GL.
const char* kUiTextFragment = R"(
in vec2 vLocal;
flat in vec4 vShape;
flat in vec4 vColor;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
  float glyph = step(dot(vShape, vShape), 2.0);
  fragColor = vec4(vColor.rgb, vColor.a * texture(uFont, vLocal).r * glyph);
}
)";

// A picture drawn pixel for pixel (the nearest texel, its centre at the pixel's; a little
// faster than texelFetch under Mesa's software renderer): its texels are premultiplied,
// blended as such.
const char* kUiPictureFragment = R"(
in vec2 vLocal;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() { fragColor = texture(uPicture, vLocal); }
)";

const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec3 p = iPosSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPosSize.w;
  vCorner = aCorner;
  vColor = iColor;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vCorner) * 2.0;
  float a = clamp(1.0 - r, 0.0, 1.0);
  fragColor = vec4(min(vColor.rgb * (0.8 + 0.5 * a), vec3(1.0)), vColor.a * smoothstep(0.0, 0.35, a));
}
)";

// The scene's target stretched over the drawable: one triangle that covers the viewport,
// from the vertex index alone. Its outputs are the user interface's, the uv in place of a
// quad's local position and a shape and a colour of zeros (made from the vertex index, so
// that linking can neither fold them away nor merge them), which the fragment shaders read: a
// software GL compiles one triangle set-up for each set of fragment inputs, and the present, the
// resolve and the interface then share one.
const char* kPresentVertex = R"(
out vec2 vLocal;
flat out vec4 vShape;
flat out vec4 vColor;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
  vLocal = p * 0.5 + 0.5;
  // Eight different zeros: linking would merge outputs of one value.
  ivec4 id = ivec4(gl_VertexID);
  vShape = vec4(id >> ivec4(8, 9, 10, 11));
  vColor = vec4(id >> ivec4(12, 13, 14, 15));
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// What the present's fragment shaders read: nothing() is 0.
const char* kPresentInputs = R"(
in vec2 vLocal;
flat in vec4 vShape;
flat in vec4 vColor;
#define vUv vLocal
float nothing() { return dot(vShape, vColor); }
)";

// The sky is put in here, behind the scene: cleared to the horizon colour at alpha 1, the scene
// keeps in its alpha how much of each pixel still shows the sky (each body over it takes its
// share away), and that much of the gradient's difference from the horizon colour is added.
// As the same gradient drawn behind the bodies, without a pass over the scene's samples.
const char* kOverSky = R"(
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform float uFrom;
vec4 overSky(vec4 scene) {
  vec3 sky = mix(uHorizon, uTop, smoothstep(uFrom, 1.0, vUv.y));
  return vec4(scene.rgb + scene.a * (sky - uHorizon), 1.0 + nothing());
}
)";

const char* kPresentFragment = R"(
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = overSky(texture(uScene, vUv)); }
)";

// The mean of this pixel's samples, summed in sample order and then scaled, as the software
// GL's own resolve takes them.
const char* kSampleMean = R"(
uniform sampler2DMS uSamples;
vec4 sampleMean() {
  ivec2 p = ivec2(vUv * vec2(textureSize(uSamples)));
  vec4 sum = texelFetch(uSamples, p, 0);
  for (int i = 1; i < SAMPLES; ++i) sum += texelFetch(uSamples, p, i);
  return sum * (1.0 / float(SAMPLES));
}
)";

// The multisampled scene averaged into its texture, drawn over it with the present vertex
// shader, in place of the driver's resolving blit: a software GL compiles its own blit
// shaders again in every process (they cost more than all of the game's own at the first
// frame), while ours come from its shader cache. The mean as the software GL's own resolve
// takes it, so the picture stays as it was.
// The pixel is found from the present's own coordinates (their error is far below half a
// pixel), not from the fragment's position: with the present's inputs, it shares their
// triangle set-up.
const char* kResolveFragment = R"(
out vec4 fragColor;
void main() { fragColor = sampleMean() + nothing(); }
)";

// The resolve and the present in one pass, where the scene is the drawable's size (the
// present then takes each pixel's own texel): the average rounded to 8 bits as the resolved
// target stores it (to nearest, ties to even, as the software GL converts) and read back as a
// texture reads it, so the picture is the two passes' byte for byte, without the second
// pass over every pixel and the resolved target's memory in between.
const char* kPresentSamplesFragment = R"(
out vec4 fragColor;
void main() {
  vec4 scene = roundEven(clamp(sampleMean(), 0.0, 1.0) * 255.0) * (1.0 / 255.0);
  fragColor = overSky(scene);
}
)";

// A contact shadow: a disc on the plane under a body, darkest in the middle, fading with
// the fog as the bodies do.
const char* kShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iDisc;  // centre x, bottom y, centre z, radius
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec2 uFog;
out vec2 vCorner;
out float vKeep;
void main() {
  vec3 p = vec3(iDisc.x + aCorner.x * iDisc.w, iDisc.y, iDisc.z + aCorner.y * iDisc.w);
  vCorner = aCorner;
  vKeep = 1.0 - clamp((distance(p, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* kShadowFragment = R"(
in vec2 vCorner;
in float vKeep;
uniform float uDarkness;
out vec4 fragColor;
void main() {
  float a = uDarkness * vKeep * (1.0 - smoothstep(0.55, 1.0, length(vCorner)));
  if (a <= 0.004) discard;
  fragColor = vec4(0.02, 0.03, 0.06, a);
}
)";

/// The present's inputs and the mean of a pixel's samples, their count fixed so the loop unrolls.
std::string samplesPrelude() {
  return "#define SAMPLES " + std::to_string(kResolveSamples) + "\n" + kPresentInputs + kSampleMean;
}

std::string body(ShaderId id) {
  switch (id) {
    case ShaderId::MeshVertex:
      return std::string(kMeshInputs) + kLight + kMeshMain;
    case ShaderId::BallVertex:
      return std::string(kMeshInputs) + kLight + kBallVertex;
    case ShaderId::BallFragment:
      return std::string(kLight) + kBallFragment;
    case ShaderId::BallOpaqueFragment:
      return std::string("#define OPAQUE\n") + kLight + kBallFragment;
    case ShaderId::MeshFragment:
      return kMeshFragment;
    case ShaderId::MeshOpaqueFragment:
      return kMeshOpaqueFragment;
    case ShaderId::SkyVertex:
      return kSkyVertex;
    case ShaderId::SkyFragment:
      return kSkyFragment;
    case ShaderId::UiVertex:
      return kUiVertex;
    case ShaderId::UiShapeFragment:
      return kUiShapeFragment;
    case ShaderId::UiTextFragment:
      return kUiTextFragment;
    case ShaderId::UiPictureFragment:
      return kUiPictureFragment;
    case ShaderId::ParticleVertex:
      return kParticleVertex;
    case ShaderId::ParticleFragment:
      return kParticleFragment;
    case ShaderId::PresentVertex:
      return kPresentVertex;
    case ShaderId::PresentFragment:
      return std::string(kPresentInputs) + kOverSky + kPresentFragment;
    case ShaderId::ShadowVertex:
      return kShadowVertex;
    case ShaderId::ShadowFragment:
      return kShadowFragment;
    case ShaderId::ResolveFragment:
      return samplesPrelude() + kResolveFragment;
    case ShaderId::PresentSamplesFragment:
      return samplesPrelude() + kOverSky + kPresentSamplesFragment;
  }
  return "";
}

}  // namespace

std::string shaderSource(GlFlavor flavor, ShaderId id) {
  std::string s = flavor == GlFlavor::Es30 ? "#version 300 es\n" : "#version 330 core\n";
  s += "precision highp float;\nprecision highp int;\n";
  s += body(id);
  return s;
}

}  // namespace corral::gl
