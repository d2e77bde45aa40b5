#include "tools/book-check/StanzaContrastCheck.h"

#include "book/FontColor.h"
#include "engine/assets/CharacterCount.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/ColorContrast.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRenderTarget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "pages/LoadAssetFromJSON.h"
#include "runtime/GQuibText.h"
#include "runtime/StanzaObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <variant>
#include <vector>

namespace {

// The page as drawn, less its words: what they stand on.
engine::Texture PictureWithoutWords(const engine::Engine& engine) {
    engine::DrawList list = engine::Renderer().Collect(engine);
    std::erase_if(list.commands, [](const engine::DrawCommand& command) {
        return std::holds_alternative<engine::DrawText>(command);
    });
    engine::SoftwareRenderTarget target;
    target.Submit(list);
    return target.TakeImage();
}

// The pixels of the picture a word's rect covers, as the renderer places it.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

std::optional<PixelBox> BoxOf(const engine::RectTransform& rect, const engine::Camera& camera,
                              const engine::Texture& picture) {
    glm::vec2 low{1e30f}, high{-1e30f};
    for (const glm::vec3& corner : rect.GetWorldCorners()) {
        const glm::vec3 viewport = camera.WorldToViewportPoint(corner);
        const glm::vec2 pixel{viewport.x * static_cast<float>(picture.width),
                              (1.0f - viewport.y) * static_cast<float>(picture.height)};
        low = glm::min(low, pixel);
        high = glm::max(high, pixel);
    }
    PixelBox box{std::max(0, static_cast<int>(std::floor(low.x))),
                 std::max(0, static_cast<int>(std::floor(low.y))),
                 std::min(picture.width, static_cast<int>(std::ceil(high.x))),
                 std::min(picture.height, static_cast<int>(std::ceil(high.y)))};
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return std::nullopt;
    return box;
}

// Contrasts counted in steps of 0.01 from 1 to 21: the memory of a measure is the same however
// many pixels a stanza covers.
class Histogram {
public:
    void Add(float contrast) {
        const auto bin = static_cast<std::size_t>((contrast - 1.0f) * 100.0f);
        ++m_bins[std::min(bin, m_bins.size() - 1)];
        ++m_count;
    }
    bool empty() const { return m_count == 0; }
    // The contrast that kShareOfPixels of the pixels reach, rounded down to its step.
    float Reached() const {
        const auto below = static_cast<std::size_t>((1.0f - StanzaContrastCheck::kShareOfPixels) *
                                                    static_cast<float>(m_count));
        std::size_t counted = 0;
        for (std::size_t bin = 0; bin < m_bins.size(); ++bin) {
            counted += m_bins[bin];
            if (counted > below) return 1.0f + static_cast<float>(bin) / 100.0f;
        }
        return 21.0f;
    }

private:
    std::array<std::size_t, 2001> m_bins{};
    std::size_t m_count = 0;
};

// Each pixel under the words, with the words' colour over it, and with white and with black.
struct Measure {
    Histogram own, white, black;

    void Add(glm::vec4 colour, float colourLuminance, const std::uint8_t* under,
             const std::array<float, 256>& linear) {
        const float below =
            0.2126f * linear[under[0]] + 0.7152f * linear[under[1]] + 0.0722f * linear[under[2]];
        float seen = colourLuminance;
        if (colour.a < 1.0f) {
            const glm::vec3 blended = glm::vec3(colour) * colour.a +
                                      glm::vec3(under[0], under[1], under[2]) / 255.0f * (1.0f - colour.a);
            seen = engine::RelativeLuminance(blended);
        }
        own.Add(engine::ContrastOfLuminances(seen, below));
        white.Add(engine::ContrastOfLuminances(1.0f, below));
        black.Add(engine::ContrastOfLuminances(0.0f, below));
    }
};

std::string Ratio(float contrast) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f:1", static_cast<double>(contrast));
    return text;
}

// Where the words' colour came from, in the reader's order: the page's, the book's, black.
std::string SourceOf(glm::vec4 colour, const StoryBookJson& book, const PageClass& page) {
    const auto names = [&](const std::optional<std::string>& value) {
        if (!value || value->empty()) return false;
        auto parsed = FontColor::Parse(*value);
        return parsed && *parsed == colour;
    };
    if (names(page.fontColor)) return "the page's fontColor";
    if (names(book.fontColor)) return "the book's fontColor";
    return "black, as no fontColor is given";
}

} // namespace

void StanzaContrastCheck::Check(const engine::Engine& engine, const LoadAssetFromJSON& loader,
                                const std::string& book, int page, CheckFindings& out) {
    const auto& story = LoadAssetFromJSON::storyBookJson();
    const engine::Camera* camera = engine.mainCamera();
    if (!camera || !story || !story->pages || page < 0 || page >= static_cast<int>(story->pages->size()))
        return;
    const auto& pageRecord = (*story->pages)[static_cast<std::size_t>(page)];
    if (!pageRecord || !pageRecord->texts) return;
    const engine::Texture picture = PictureWithoutWords(engine);
    std::array<float, 256> linear{};
    for (std::size_t i = 0; i < linear.size(); ++i)
        linear[i] = engine::LinearFromSrgb(static_cast<float>(i) / 255.0f);

    for (const auto& stanzaObject : loader.stanzaObjects) {
        if (!stanzaObject || !stanzaObject->activeInHierarchy()) continue;
        const StanzaObject* stanza = stanzaObject->GetComponent<StanzaObject>();
        if (!stanza || !stanza->stanzaValue) continue;
        const auto& texts = *pageRecord->texts;
        const auto record = std::find(texts.begin(), texts.end(), stanza->stanzaValue);
        if (record == texts.end()) continue;

        Measure measure;
        std::optional<glm::vec4> colour;
        for (const auto& word : stanza->quibTexts) {
            const engine::Text* text = word ? word->GetComponent<engine::Text>() : nullptr;
            if (!text || !text->isActiveAndEnabled() || text->text.empty()) continue;
            const auto box = BoxOf(text->rectTransform(), *camera, picture);
            if (!box) continue;
            if (!colour) colour = text->color;
            const float luminance = engine::RelativeLuminance(glm::vec3(text->color));
            for (int y = box->y0; y < box->y1; ++y)
                for (int x = box->x0; x < box->x1; ++x)
                    measure.Add(
                        text->color, luminance,
                        &picture
                             .pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                                      static_cast<std::size_t>(x)) *
                                     4],
                        linear);
        }
        if (!colour || measure.own.empty()) continue;
        const float reached = measure.own.Reached();
        if (reached >= kMinContrast) continue;

        const float white = measure.white.Reached(), black = measure.black.Reached();
        const bool light = white >= black;
        const std::string better = light ? "#FFFFFF" : "#000000";
        const float best = std::max(white, black);
        const std::string words = stanza->stanzaValue->text.value_or("");
        const std::string_view shown = engine::FirstCharacters(words, 30);
        std::string message = "the words of texts[" + std::to_string(record - texts.begin()) + "] (\"" +
                              std::string(shown) + (shown.size() < words.size() ? "..." : "") + "\") are " +
                              FontColor::Hex(*colour) + ", " + SourceOf(*colour, *story, *pageRecord) + ": " +
                              Ratio(reached) + " against the picture under them, where " +
                              Ratio(kMinContrast) + " reads easily; ";
        message += best >= kMinContrast
                       ? "a " + std::string(light ? "light" : "dark") + " fontColor for the page, such as " +
                             better + ", gives " + Ratio(best)
                       : "no colour reads easily over that part of the picture (" + better +
                             " comes nearest, " + Ratio(best) +
                             "): the stanza could go where the picture is calmer";
        out.push_back(
            {engine::LogLevel::Warning, book, page, std::nullopt, std::string("fontColor"), message});
    }
}
