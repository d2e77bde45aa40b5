#include "runtime/GQuibText.h"

#include "analytics/AnalyticsHelper.h"
#include "book/TimeStampClass.h"
#include "engine/assets/AnimationControllerAsset.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/AnimationController.h"
#include "engine/time/DateTime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "performance/HighlightTextPerformance.h"
#include "performance/PerformanceSystem.h"
#include "performance/TweenSystem.h"
#include "runtime/GQuibGraphic.h"
#include "runtime/GSManager.h"
#include "runtime/GStanzaManager.h"
#include "runtime/StanzaObject.h"

#include <string>

using Vellora::Performance::HighlightTextPerformance;
using Vellora::Performance::PerformanceSystem;
using Vellora::Performance::PromptType;
using Vellora::Performance::TweenSystem;

namespace {
constexpr const char* kWordController = "TextAnimations/textzoomcontroller";
} // namespace

GQuibText::GQuibText() {
    // Auto-play schedules the word's turn by this name.
    Publish("AutoPlay", [this] { AutoPlay(); });
}

void GQuibText::Start() {
    AddCollider();
}

void GQuibText::AddCollider() {
    auto& box = gameObject().AddComponent<engine::BoxCollider2D>();
    box.isTrigger = true;
    glm::vec2 size{0.0f, 0.0f};
    glm::vec2 corner{0.0f, 0.0f};
    if (const auto* rect = engine::RectTransform::Of(gameObject())) {
        engine::Rect r = rect->rect();
        size = {r.width, r.height};
        corner = {r.x, r.y};
    }
    box.size = size;
    // The rect gives a corner but the collider wants its centre: corner (-50, -20) with size (100,
    // 40) gives offset (0, 0).
    box.offset = corner + size * 0.5f;
    // Short words stay easy to hit for small fingers.
    const int minWidth = engine().screenWidth() / 35;
    // Integer division makes the minimum 54 on a 1920 pixel wide screen. A box 30 wide then grows
    // by 12 on each side, because the offset already marks the centre.
    if (box.size.x < static_cast<float>(minWidth)) box.size.x = static_cast<float>(minWidth);
}

engine::AnimationController& GQuibText::Animator() {
    if (auto* existing = GetComponent<engine::AnimationController>()) return *existing;
    auto& animation = gameObject().AddComponent<engine::AnimationController>();
    if (auto controller = engine().resources().Load<engine::AnimationControllerAsset>(kWordController))
        animation.SetController(std::move(controller));
    return animation;
}

void GQuibText::SetupWordTiming(const TimeStampClass* timeStamp) {
    if (!timeStamp) return;
    // Converting to float before dividing keeps the fraction: 1200 and 1850 become 1.2 and 1.85
    // seconds, a play time of 0.65.
    startTime = static_cast<float>(timeStamp->start) / 1000.0f;
    endTime = static_cast<float>(timeStamp->end) / 1000.0f;
    playTime = endTime - startTime;
    // Once a star word, always a star word.
    if (timeStamp->starWord && *timeStamp->starWord == "Yes") star = true;
}

GSManager* GQuibText::PageSceneManager() const {
    StanzaObject* s = stanza.get();
    if (!s) return nullptr;
    GStanzaManager* manager = s->stanzaManager.get();
    if (!manager) return nullptr;
    return manager->sceneManager.get();
}

bool GQuibText::SoundsAllowed() const {
    GSManager* manager = PageSceneManager();
    return !manager || !manager->disableSounds;
}

void GQuibText::MyMouseDown() {
    Animator();
    const auto* text = GetComponent<engine::Text>();
    AnalyticsHelper::LogInAppTouch("Text_" + (text ? text->text : std::string()),
                                   engine::DateTime::Now().ToString());
    if (SoundsAllowed()) PlaySound();
    PerformanceSystem::SendPrompt(&gameObject(), &gameObject(), PromptType::Click);
    CheckPairedGraphic();
}

void GQuibText::CheckPairedGraphic() {
    // Copy: a prompt may change the list.
    const auto graphics = pairedGraphics;
    for (const auto& graphic : graphics)
        if (graphic)
            PerformanceSystem::SendPrompt(&gameObject(), &graphic->gameObject(), PromptType::PairedClick);
}

void GQuibText::OnPairedMouseDown(engine::GameObject* i_rcInvoker) {
    Animator();
    if (SoundsAllowed()) PlaySound();
    PerformanceSystem::SendPrompt(i_rcInvoker, &gameObject(), PromptType::PairedClick);
}

void GQuibText::PlaySound() {
    auto* audio = GetComponent<engine::AudioSource>();
    // A clip that is still sounding is left to finish, so quick repeated presses do not restart
    // it.
    if (!audio || audio->isPlaying()) return;
    audio->SetTime(0.0f);
    audio->Play();
}

void GQuibText::StopSound() {
    auto* audio = GetComponent<engine::AudioSource>();
    if (audio && audio->isPlaying()) audio->Stop();
}

void GQuibText::AutoPlay() {
    engine::GameObject* word = &gameObject();
    // A word still highlighting from a press sits this turn out entirely.
    if (TweenSystem::IsTweening(word)) return;
    Animator();

    auto highlight = PerformanceSystem::GetTweenPerformance<HighlightTextPerformance>();
    highlight->Init(HighlightTextPerformance::Yellow, 1.5f, 0.0f, playTime * 0.5f, 0.0f, true);
    PerformanceSystem::AddPerformance(word, highlight, PromptType::AutoPlay);
    PerformanceSystem::SendPrompt(word, word, PromptType::AutoPlay);

    if (!star) return;
    const auto graphics = pairedGraphics;
    for (const auto& graphic : graphics)
        if (graphic) PerformanceSystem::SendPrompt(word, &graphic->gameObject(), PromptType::PairedClick);
    if (GSManager* manager = PageSceneManager()) manager->OnStarWordActivated(word);
}
