#include "engine/render/SpriteOutline.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace engine {

namespace {

struct Edge {
    glm::ivec2 from;
    glm::ivec2 to;
    bool used = false;
};

std::int64_t Key(glm::ivec2 v) {
    return (static_cast<std::int64_t>(v.x) << 32) ^ static_cast<std::uint32_t>(v.y);
}

} // namespace

std::vector<std::vector<glm::vec2>> SpriteOutline::Trace(const Sprite& sprite) {
    std::vector<std::vector<glm::vec2>> paths;
    const Texture* texture = sprite.texture.get();
    const int w = sprite.rect.width;
    const int h = sprite.rect.height;
    if (!texture || w <= 0 || h <= 0 || sprite.pixelsPerUnit <= 0) return paths;

    const int cell = std::max(1, (std::max(w, h) + kMaxCells - 1) / kMaxCells);
    const int gw = (w + cell - 1) / cell;
    const int gh = (h + cell - 1) / cell;
    // Grid rows count from the bottom, as local y does. A cell is visible as soon as one of its
    // pixels is, so an opaque picture costs a pixel per cell rather than every pixel.
    std::vector<std::uint8_t> visible(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh), 0);
    // The alpha byte is compared as it is: the least byte above the threshold, found once, rather
    // than every pixel turned into a colour (Texture::Alpha gives byte / 255).
    int least = 0;
    while (least < 256 && !(static_cast<float>(least) / 255.0f > kAlphaThreshold))
        ++least;
    auto opaque = [&](int px, int py) {
        const int x = sprite.rect.x + px, y = sprite.rect.y + h - 1 - py;
        if (x < 0 || y < 0 || x >= texture->width || y >= texture->height) return false;
        return texture->pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(texture->width) +
                                static_cast<std::size_t>(x)) *
                                   4 +
                               3] >= least;
    };
    for (int gy = 0; gy < gh; ++gy)
        for (int gx = 0; gx < gw; ++gx) {
            bool found = false;
            for (int py = gy * cell; py < std::min(h, (gy + 1) * cell) && !found; ++py)
                for (int px = gx * cell; px < std::min(w, (gx + 1) * cell) && !found; ++px)
                    found = opaque(px, py);
            visible[static_cast<std::size_t>(gy) * static_cast<std::size_t>(gw) +
                    static_cast<std::size_t>(gx)] = found ? 1 : 0;
        }
    auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < gw && y < gh &&
               visible[static_cast<std::size_t>(y) * static_cast<std::size_t>(gw) +
                       static_cast<std::size_t>(x)];
    };

    // Every side between a visible and a transparent cell, counter-clockwise around the visible one.
    std::vector<Edge> edges;
    for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) {
            if (!at(x, y)) continue;
            if (!at(x, y - 1)) edges.push_back({{x, y}, {x + 1, y}});
            if (!at(x + 1, y)) edges.push_back({{x + 1, y}, {x + 1, y + 1}});
            if (!at(x, y + 1)) edges.push_back({{x + 1, y + 1}, {x, y + 1}});
            if (!at(x - 1, y)) edges.push_back({{x, y + 1}, {x, y}});
        }
    std::unordered_multimap<std::int64_t, std::size_t> byStart;
    byStart.reserve(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i)
        byStart.emplace(Key(edges[i].from), i);

    const glm::vec2 origin = sprite.pivot * glm::vec2(static_cast<float>(w), static_cast<float>(h));
    auto toLocal = [&](glm::ivec2 g) {
        glm::vec2 pixels(static_cast<float>(std::min(g.x * cell, w)),
                         static_cast<float>(std::min(g.y * cell, h)));
        return (pixels - origin) / sprite.pixelsPerUnit;
    };

    // Linking the sides into loops: at a corner where two loops touch either pairing is fine,
    // the even-odd rule depends only on the sides themselves.
    for (std::size_t first = 0; first < edges.size(); ++first) {
        if (edges[first].used) continue;
        std::vector<glm::ivec2> loop;
        std::size_t current = first;
        while (true) {
            Edge& e = edges[current];
            e.used = true;
            loop.push_back(e.from);
            if (e.to == edges[first].from) break;
            std::size_t next = edges.size();
            auto [lo, hi] = byStart.equal_range(Key(e.to));
            for (auto it = lo; it != hi; ++it)
                if (!edges[it->second].used) {
                    next = it->second;
                    break;
                }
            if (next == edges.size()) break; // cannot happen for a closed boundary
            current = next;
        }
        // Keep only the corners.
        std::vector<glm::vec2> path;
        const std::size_t n = loop.size();
        for (std::size_t i = 0; i < n; ++i) {
            glm::ivec2 prev = loop[(i + n - 1) % n];
            glm::ivec2 here = loop[i];
            glm::ivec2 next = loop[(i + 1) % n];
            glm::ivec2 a = here - prev;
            glm::ivec2 b = next - here;
            if (a.x * b.y - a.y * b.x != 0) path.push_back(toLocal(here));
        }
        if (path.size() >= 3) paths.push_back(std::move(path));
    }
    return paths;
}

const std::vector<std::vector<glm::vec2>>& SpriteOutline::Of(const std::shared_ptr<Sprite>& sprite) {
    struct Traced {
        std::weak_ptr<Sprite> sprite;
        std::vector<std::vector<glm::vec2>> outline;
    };
    static std::unordered_map<const Sprite*, Traced> cache;
    static const std::vector<std::vector<glm::vec2>> none;
    if (!sprite) return none;
    auto it = cache.find(sprite.get());
    // A new sprite may sit at a released one's address: the weak pointer tells them apart.
    if (it != cache.end() && it->second.sprite.lock() == sprite) return it->second.outline;
    if (cache.size() > 256)
        std::erase_if(cache, [](const auto& entry) { return entry.second.sprite.expired(); });
    Traced& traced = cache[sprite.get()];
    traced = {sprite, Trace(*sprite)};
    return traced.outline;
}

} // namespace engine
