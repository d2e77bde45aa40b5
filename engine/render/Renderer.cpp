#include "engine/render/Renderer.h"

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/SoftwareRenderTarget.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

namespace engine {

namespace {

// Local corners in the order top-left, top-right, bottom-right, bottom-left.
std::array<glm::vec3, 4> Corners(glm::vec2 min, glm::vec2 max) {
    // Local y points up, so the top edge is max.y. The order matters: the software target takes
    // corner 0 as the origin, corner 1 as the end of the source's rows and corner 3 as the end of
    // its columns.
    return {glm::vec3(min.x, max.y, 0), glm::vec3(max.x, max.y, 0), glm::vec3(max.x, min.y, 0),
            glm::vec3(min.x, min.y, 0)};
}

// World points to output pixels, as Camera::WorldToViewportPoint maps them, with the camera's
// matrix inverted once per frame rather than once per corner.
struct Projector {
    Projector(const Camera& camera, glm::vec2 size)
        : size(size), worldToCamera(camera.transform().worldToLocalMatrix()), half(camera.halfExtents()) {}
    glm::vec2 size;
    glm::mat4 worldToCamera;
    glm::vec2 half;

    glm::vec2 operator()(glm::vec3 world) const {
        const glm::vec3 local(worldToCamera * glm::vec4(world, 1.0f));
        const glm::vec2 viewport{(local.x / half.x + 1) * 0.5f, (local.y / half.y + 1) * 0.5f};
        return {viewport.x * size.x, (1.0f - viewport.y) * size.y};
    }
    // Local points of one transform, its matrix made once for them all.
    glm::vec2 operator()(const glm::mat4& localToWorld, glm::vec3 local) const {
        return (*this)(glm::vec3(localToWorld * glm::vec4(local, 1.0f)));
    }
    std::array<glm::vec2, 4> operator()(const glm::mat4& localToWorld,
                                        const std::array<glm::vec3, 4>& local) const {
        std::array<glm::vec2, 4> out{};
        for (std::size_t i = 0; i < 4; ++i)
            out[i] = (*this)(localToWorld, local[i]);
        return out;
    }
    std::array<glm::vec2, 4> operator()(const Transform& transform,
                                        const std::array<glm::vec3, 4>& local) const {
        return (*this)(transform.localToWorldMatrix(), local);
    }
};

void AddSprites(const Scene& scene, const Projector& project, DrawList& list) {
    struct Item {
        const SpriteRenderer* renderer;
        float z;
    };
    std::vector<Item> items;
    for (GameObject* root : scene.roots())
        for (SpriteRenderer* renderer : root->GetComponentsInChildren<SpriteRenderer>()) {
            // A sprite without pixels is left out altogether, unlike a canvas image, which falls
            // back to a plain coloured quad.
            const Sprite* sprite = renderer->sprite.get();
            if (!renderer->isActiveAndEnabled() || !sprite || !sprite->texture || sprite->texture->empty())
                continue;
            items.push_back({renderer, renderer->transform().position().z});
        }
    // The sort must be stable: renderers equal in both keys keep the order in which they were
    // gathered.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        // The sorting order outranks depth: order 1 at z 50 is still painted over order 0 at z -5.
        if (a.renderer->sortingOrder != b.renderer->sortingOrder)
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        return a.z > b.z; // far ones first
    });
    for (const Item& item : items) {
        const Sprite& sprite = *item.renderer->sprite;
        DrawQuad quad;
        quad.texture = sprite.texture;
        quad.source = sprite.rect;
        // The bounds lie around the pivot: 100x50 pixels at 100 per unit with a centred pivot span
        // (-0.5, -0.25) to (0.5, 0.25).
        quad.corners = project(item.renderer->transform(), Corners(sprite.boundsMin(), sprite.boundsMax()));
        quad.color = item.renderer->finalColor();
        list.commands.emplace_back(std::move(quad));
    }
}

void AddImage(const Image& image, const Projector& project, DrawList& list) {
    Rect area = image.rectTransform().rect();
    const Sprite* sprite = image.sprite.get();
    // The positive sizes are required because both aspect ratios below divide by a height.
    if (sprite && image.preserveAspect && sprite->rect.width > 0 && sprite->rect.height > 0 &&
        area.height > 0) {
        const float spriteAspect =
            static_cast<float>(sprite->rect.width) / static_cast<float>(sprite->rect.height);
        const glm::vec2 centre = area.center();
        glm::vec2 size = area.size();
        // Shrinks whichever side is too long, never enlarging the area. For a square sprite, a
        // 200x100 area has ratio 2 > 1 and becomes 100x100; a 100x200 area has ratio 0.5 and also
        // becomes 100x100.
        if (size.x / size.y > spriteAspect)
            size.x = size.y * spriteAspect;
        else
            size.y = size.x / spriteAspect;
        area = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    }
    DrawQuad quad;
    // Without a usable texture the quad carries only its colour, which the software target paints
    // as a flat fill.
    if (sprite && sprite->texture && !sprite->texture->empty()) {
        quad.texture = sprite->texture;
        quad.source = sprite->rect;
    }
    quad.corners = project(image.transform(), Corners(area.min(), area.max()));
    quad.color = image.color;
    list.commands.emplace_back(std::move(quad));
}

void AddText(const Text& text, const Projector& project, DrawList& list) {
    if (text.text.empty()) return;
    const glm::mat4 localToWorld = text.transform().localToWorldMatrix();
    const Rect area = text.rectTransform().rect();
    // Output pixels per local unit, so that a scaled word is drawn with a larger font.
    const float pixelsPerUnit =
        glm::distance(project(localToWorld, glm::vec3(0, 0, 0)), project(localToWorld, glm::vec3(0, 1, 0)));
    const int pixelSize = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * pixelsPerUnit));
    if (pixelSize < 1) return;
    const auto corners = project(localToWorld, Corners(area.min(), area.max()));
    glm::vec2 low = corners[0], high = corners[0];
    for (const glm::vec2& c : corners) {
        low = glm::min(low, c);
        high = glm::max(high, c);
    }
    DrawText draw;
    draw.text = text.text;
    draw.fonts = text.fontChain();
    draw.pixelSize = pixelSize;
    draw.color = text.color;
    draw.topLeft = low;
    draw.size = high - low;
    draw.alignment = text.alignment;
    if (text.outlineWidth > 0 && text.outlineColor.a > 0) {
        // At least a pixel, so that an outline asked for never vanishes on a small screen.
        draw.outlinePixels = std::max(1, static_cast<int>(std::lround(text.outlineWidth * pixelsPerUnit)));
        draw.outlineColor = text.outlineColor;
    }
    list.commands.emplace_back(std::move(draw));
}

void AddGraphic(const Graphic& graphic, const Projector& project, DrawList& list) {
    if (auto* image = graphic.As<Image>())
        AddImage(*image, project, list);
    else if (auto* text = graphic.As<Text>())
        AddText(*text, project, list);
}

void AddCanvases(const Scene& scene, const Projector& project, DrawList& list) {
    std::vector<Canvas*> canvases;
    for (GameObject* root : scene.roots())
        for (Canvas* canvas : root->GetComponentsInChildren<Canvas>())
            if (canvas->isActiveAndEnabled()) canvases.push_back(canvas);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (const Canvas* canvas : canvases) {
        std::vector<const Graphic*> onTop;
        for (const Graphic* graphic : canvas->gameObject().GetComponentsInChildren<Graphic>()) {
            if (!graphic->isActiveAndEnabled()) continue;
            if (graphic->drawnOnTop)
                onTop.push_back(graphic);
            else
                AddGraphic(*graphic, project, list);
        }
        for (const Graphic* graphic : onTop)
            AddGraphic(*graphic, project, list);
    }
}

} // namespace

DrawList Renderer::Collect(const Scene& scene, const Camera& camera, glm::ivec2 outputSize) const {
    DrawList list;
    list.size = outputSize;
    list.clearColor = clearColor;
    const Projector project(camera, glm::vec2(outputSize));
    AddSprites(scene, project, list);
    AddCanvases(scene, project, list);
    return list;
}

DrawList Renderer::Collect(const Engine& engine) const {
    const glm::ivec2 size{engine.screenWidth(), engine.screenHeight()};
    const Scene* scene = engine.activeScene();
    const Camera* camera = engine.mainCamera();
    // The list keeps its size and clear colour but has no commands, so a target that is given it
    // still clears its frame.
    if (!scene || !camera) return {size, clearColor, {}};
    return Collect(*scene, *camera, size);
}

Texture RenderToImage(const Engine& engine, const Renderer& renderer) {
    SoftwareRenderTarget target;
    target.Submit(renderer.Collect(engine));
    return target.TakeImage();
}

} // namespace engine
