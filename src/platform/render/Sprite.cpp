/*
 * Turns sprite names, JSON descriptions and shape parameters into shared, read-only sprites. A
 * named request goes from Get to Load, which reads the optional description first and then either
 * decodes the PNG or paints the shapes. The outcome, null included, stays in the Library until
 * Clear. Shape takes another path: it caches a mask under a text key and gives each caller a light
 * copy with its own size and pivot. SpriteHandle puts off the lookup until its first Get, while
 * its codec only checks that the files exist.
 */
#include "platform/render/Sprite.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/ServiceState.h"
#include "platform/render/ImageFile.h"

#include <cstring>
#include <map>
#include <sstream>

namespace varo {

namespace {

// A null value in `named` stands for a sprite that failed to load. Entries in `shapes` are keyed
// by the text that Shape builds, and their size and pivot are left at the defaults because the
// caller's copy sets them.
struct Library {
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> named;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> shapes;
};

Library& Cache() {
    return ServiceState<Library>();
}

// With no current engine the folder is relative to the working directory.
std::filesystem::path SpritesDir() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->DataDir() / "sprites" : std::filesystem::path("sprites");
}

bool ValidName(const std::string& name) {
    // a plain name: no folders, so data cannot reach outside the sprites folder
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

// The defaults let a PNG stand alone without a description. `hasShapes` records that the key was
// present, so an empty shape list still counts as a procedural sprite.
struct Settings {
    float pixelsPerUnit = 100.0f;
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{1.0f, 1.0f};
    std::vector<ShapeLayer> shapes;
    bool hasShapes = false;
};

// Carries on after a bad field so that one pass reports every problem in the description. Fields
// that read well are kept even when the result is false, and Load relies on that.
bool ReadSettings(const Json& doc, Settings& s, ReadContext& ctx) {
    if (!doc.is_object()) {
        return ctx.Fail("a sprite description must be an object");
    }
    bool ok = true;
    for (const auto& [key, value] : doc.items()) {
        ctx.field = key;
        if (key == "pixelsPerUnit") {
            // The read stands to the left of `&& ok` so that it still runs after an earlier
            // failure.
            ok = FieldCodec<float>::Read(value, s.pixelsPerUnit, ctx) && ok;
            // Load ignores the result of this function and divides by the value, so a bad number
            // has to be put back to a usable one here.
            if (s.pixelsPerUnit <= 0.0f) {
                ok = ctx.Fail("must be above 0") && ok;
                s.pixelsPerUnit = 100.0f;
            }
        } else if (key == "pivot") {
            ok = FieldCodec<Vec2>::Read(value, s.pivot, ctx) && ok;
        } else if (key == "size") {
            ok = FieldCodec<Vec2>::Read(value, s.size, ctx) && ok;
        } else if (key == "shapes") {
            s.hasShapes = true;
            ok = FieldCodec<std::vector<ShapeLayer>>::Read(value, s.shapes, ctx) && ok;
        } else {
            ok = ctx.Fail("unknown field") && ok;
        }
    }
    ctx.field.clear();
    return ok;
}

// A PNG wins over shapes: the description then supplies only the pivot and the scale, and its
// "size" is not used. Problems in the description are logged but do not stop a PNG from loading.
std::shared_ptr<const Sprite> Load(const std::string& name) {
    if (!ValidName(name)) {
        Log::Error("Sprite \"" + name + "\" is not a plain name");
        return nullptr;
    }
    const std::filesystem::path dir = SpritesDir();
    const std::filesystem::path png = dir / (name + ".png");
    const std::filesystem::path json = dir / (name + ".json");
    std::vector<LoadProblem> problems;
    Settings settings;
    if (std::filesystem::is_regular_file(json)) {
        if (auto doc = SceneLoader::ReadJsonFile(json, problems)) {
            ReadContext ctx;
            ctx.file = json.string();
            ctx.problems = &problems;
            ReadSettings(*doc, settings, ctx);
        }
    }
    for (const LoadProblem& p : problems) {
        Log::Error(p.Text());
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->pivot = settings.pivot;
    if (std::filesystem::is_regular_file(png)) {
        std::string error;
        auto image = LoadPng(png, &error);
        if (!image) {
            Log::Error(error);
            return nullptr;
        }
        // An image of 200 by 100 pixels at 100 pixels per unit becomes 2 by 1 units. This has to
        // come before the image is moved into the texture.
        sprite->size = {static_cast<float>(image->Width()) / settings.pixelsPerUnit,
                        static_cast<float>(image->Height()) / settings.pixelsPerUnit};
        sprite->texture = std::make_shared<const Image>(std::move(*image));
        return sprite;
    }
    if (!settings.hasShapes) {
        // When the description had problems they are already logged and explain the failure, so a
        // second message is left out.
        if (problems.empty()) {
            Log::Error("Sprite \"" + name + "\" not found (no sprites/" + name + ".png or a sprites/" + name +
                       ".json with shapes)");
        }
        return nullptr;
    }
    sprite->size = settings.size;
    // The bottom-left corner of the painted area, with the pivot at the origin: a size of 2 by 1
    // and a centred pivot give (-1, -0.5).
    const Vec2 areaMin{-settings.pivot.x * settings.size.x, -settings.pivot.y * settings.size.y};
    sprite->texture = std::make_shared<const Image>(
        PaintShapes(settings.shapes, areaMin, settings.size, settings.pixelsPerUnit));
    return sprite;
}

} // namespace

std::shared_ptr<const Sprite> SpriteLibrary::Get(const std::string& name) {
    Library& lib = Cache();
    // A remembered null is returned here as well, so a file added after a failed lookup is not
    // noticed until Clear.
    if (auto it = lib.named.find(name); it != lib.named.end()) {
        return it->second;
    }
    auto sprite = Load(name);
    lib.named[name] = sprite; // a failure is remembered too, so it is logged once
    return sprite;
}

// Looks for the files without opening them, so true does not promise that Get returns a sprite.
bool SpriteLibrary::Exists(const std::string& name) {
    if (!ValidName(name)) {
        return false;
    }
    const std::filesystem::path dir = SpritesDir();
    return std::filesystem::is_regular_file(dir / (name + ".png")) ||
           std::filesystem::is_regular_file(dir / (name + ".json"));
}

std::shared_ptr<const Sprite> SpriteLibrary::Shape(ShapeKind kind, Vec2 size, float radius,
                                                   std::span<const Vec2> points) {
    // Negative sizes lose their sign, and the lower limit keeps the divisions by side length and
    // extent below away from zero.
    size = {std::max(std::abs(size.x), 1e-3f), std::max(std::abs(size.y), 1e-3f)};
    // Masks are shared by every shape that looks the same once stretched to its size: one circle
    // for all ellipses, one rounded rectangle per proportion and corner.
    constexpr float kLongSide = 256.0f;
    ShapeLayer layer;
    layer.shape = kind;
    // The box starts as the requested size around the origin. Polygon corners can only make it
    // larger, so its extent stays above zero even for an empty point list.
    Vec2 lo{-size.x * 0.5f, -size.y * 0.5f};
    Vec2 hi{size.x * 0.5f, size.y * 0.5f};
    std::ostringstream key;
    key << static_cast<int>(kind);
    Vec2 maskSize{1.0f, 1.0f};
    if (kind == ShapeKind::RoundedRectangle) {
        const float longSide = std::max(size.x, size.y);
        // Proportions matter here, not absolute size: 2 by 1 with radius 0.25 and 4 by 2 with
        // radius 0.5 both give a mask of 256 by 128 with radius 32, and so share one key. At least
        // 4 pixels are kept on the thin side.
        maskSize = {std::max(4.0f, std::round(kLongSide * size.x / longSide)),
                    std::max(4.0f, std::round(kLongSide * size.y / longSide))};
        layer.radius =
            std::round(std::clamp(radius, 0.0f, std::min(size.x, size.y) * 0.5f) / longSide * kLongSide);
        key << ':' << maskSize.x << ':' << maskSize.y << ':' << layer.radius;
    } else if (kind == ShapeKind::Polygon) {
        for (const Vec2& p : points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        layer.points.assign(points.begin(), points.end());
        for (const Vec2& p : points) {
            key << ':' << p.x << ',' << p.y;
        }
        // The box belongs in the key because the same corners with another `size` can give another
        // extent, and so another mask.
        key << ':' << lo.x << ':' << lo.y << ':' << hi.x << ':' << hi.y;
    } else {
        maskSize = {kLongSide, kLongSide};
    }
    const Vec2 extent = hi - lo;
    Library& lib = Cache();
    auto it = lib.shapes.find(key.str());
    if (it == lib.shapes.end()) {
        if (lib.shapes.size() >= 1024) {
            // Sprites already handed out hold their own pointer to the texture, so emptying the
            // map does not affect them.
            lib.shapes.clear(); // polygons that change every frame must not pile up
        }
        auto mask = std::make_shared<Sprite>();
        mask->name = "shape:" + key.str();
        if (kind == ShapeKind::Polygon) {
            // The longer side of the box gets 256 pixels and the other side follows in proportion.
            const float ppu = kLongSide / std::max(extent.x, extent.y);
            ShapeLayer one[] = {layer};
            Image image = PaintShapes(one, lo, extent, ppu);
            image.SetMask(true);
            mask->texture = std::make_shared<const Image>(std::move(image));
        } else {
            // drawn in mask pixels, one unit a pixel
            layer.size = maskSize;
            ShapeLayer one[] = {layer};
            Image image = PaintShapes(one, maskSize * -0.5f, maskSize, 1.0f);
            image.SetMask(true);
            mask->texture = std::make_shared<const Image>(std::move(image));
        }
        it = lib.shapes.emplace(key.str(), std::move(mask)).first;
    }
    // Copied because one mask serves shapes of many sizes. Only the small struct is duplicated;
    // the pixels stay shared through the texture pointer.
    auto sprite = std::make_shared<Sprite>(*it->second);
    sprite->size = extent;
    // Puts the local origin back at the object's position. If the box runs from -0.5 to 2 in x,
    // the extent is 2.5 and the pivot is 0.2.
    sprite->pivot = {-lo.x / extent.x, -lo.y / extent.y};
    return sprite;
}

// Stricter than Load: one bad field gives null. Problems go to the caller instead of the log, and
// the result is not cached.
std::shared_ptr<const Sprite> SpriteLibrary::FromJson(const Json& doc, const std::string& name,
                                                      std::vector<LoadProblem>& problems) {
    Settings settings;
    ReadContext ctx;
    ctx.file = name;
    ctx.problems = &problems;
    if (!ReadSettings(doc, settings, ctx)) {
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->size = settings.size;
    sprite->pivot = settings.pivot;
    const Vec2 areaMin{-settings.pivot.x * settings.size.x, -settings.pivot.y * settings.size.y};
    sprite->texture = std::make_shared<const Image>(
        PaintShapes(settings.shapes, areaMin, settings.size, settings.pixelsPerUnit));
    return sprite;
}

// Sprites in use live on through their shared pointers, and a handle that has already resolved
// keeps what it found.
void SpriteLibrary::Clear() {
    Cache().named.clear();
    Cache().shapes.clear();
}

// The name is read before the pointer is moved, which depends on `m_name` being declared ahead of
// `m_sprite`. Marking the handle resolved stops Get from replacing the given sprite by a lookup of
// its name.
SpriteHandle::SpriteHandle(std::shared_ptr<const Sprite> sprite)
    : m_name(sprite ? sprite->name : std::string()), m_sprite(std::move(sprite)), m_resolved(true) {}

const Sprite* SpriteHandle::Get() const {
    if (!m_resolved) {
        // Set before the lookup and whatever its outcome, so each handle asks the library at most
        // once. Comparing two handles also comes through here and can trigger a load.
        m_resolved = true;
        if (!m_name.empty()) {
            m_sprite = SpriteLibrary::Get(m_name);
        }
    }
    return m_sprite.get();
}

bool FieldCodec<SpriteHandle>::Read(const Json& j, SpriteHandle& out, ReadContext& ctx) {
    if (j.is_null()) {
        out = SpriteHandle();
        return true;
    }
    if (!j.is_string()) {
        return ctx.Fail(std::string("expected a sprite name, got ") + JsonTypeName(j));
    }
    const std::string name = j.get<std::string>();
    // The check is skipped without an engine, since the data folder is then unknown. On failure
    // `out` keeps its old value.
    if (!name.empty() && Engine::CurrentOrNull() != nullptr && !SpriteLibrary::Exists(name)) {
        return ctx.Fail("unknown sprite \"" + name + "\" (no sprites/" + name + ".png or sprites/" + name +
                        ".json)");
    }
    out = SpriteHandle(name);
    return true;
}

} // namespace varo
