#include "app/ScriptPlayer.h"

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

#include <glm/common.hpp>
#include <optional>
#include <utility>

ScriptPlayer::ScriptPlayer(engine::Backend& inner, std::optional<InputScript> script,
                           std::filesystem::path screenshotDir)
    : m_inner(inner), m_screenshotDir(std::move(screenshotDir)) {
    if (script) m_commands = script->commands();
}

bool ScriptPlayer::finished() const {
    return m_next >= m_commands.size() && !m_releasePending && m_framesLeft == 0;
}

void ScriptPlayer::Fail(const ScriptCommand& command, const std::string& reason) {
    m_failure = "line " + std::to_string(command.line) + ": " + reason;
    engine::Log::Error("Script stopped at {0}", *m_failure);
    m_quit = true;
}

std::optional<glm::vec2> ScriptPlayer::Resolve(const ScriptCommand& command) {
    if (command.point) return command.point;
    engine::GameObject* object = m_engine->Find(command.name);
    engine::Camera* camera = m_engine->mainCamera();
    if (!object || !camera) {
        Fail(command,
             object ? "there is no main camera" : "no active object is named \"" + command.name + "\"");
        return std::nullopt;
    }
    glm::vec3 world = object->transform().position();
    if (auto* collider = object->GetComponent<engine::Collider2D>()) {
        glm::vec2 low(1e30f), high(-1e30f);
        for (const auto& shape : collider->WorldShapes())
            for (glm::vec2 p : shape) {
                low = glm::min(low, p);
                high = glm::max(high, p);
            }
        if (low.x <= high.x) world = glm::vec3((low + high) * 0.5f, world.z);
    } else if (auto* rect = dynamic_cast<engine::RectTransform*>(&object->transform())) {
        auto corners = rect->GetWorldCorners();
        world = (corners[0] + corners[2]) * 0.5f;
    }
    glm::vec3 screen = camera->WorldToScreenPoint(world);
    return glm::vec2(screen.x, screen.y);
}

void ScriptPlayer::Advance(engine::Input& input, double frameEnd) {
    if (m_releasePending) {
        m_releasePending = false;
        input.PointerReleased();
        return;
    }
    if (m_framesLeft > 0) {
        --m_framesLeft;
        // Counted frames come one after another, whether or not anything moves.
        m_engine->RequestFrame();
        return;
    }
    std::optional<double> waitEnded;
    if (m_waitUntil >= 0) {
        // The wait is over once this frame reaches its time.
        if (frameEnd < m_waitUntil - engine::kTimeEpsilon) return;
        waitEnded = std::exchange(m_waitUntil, -1);
    }
    while (m_next < m_commands.size() && !m_quit) {
        const ScriptCommand& command = m_commands[m_next++];
        using Kind = ScriptCommand::Kind;
        switch (command.kind) {
        case Kind::Wait:
            // A wait counts from the start of the frame it begins in, unless the wait before it
            // ended in this frame: then from that one's end, or the frame would count for both and
            // every wait in a row would come one frame short.
            m_waitUntil = waitEnded.value_or(m_engine->time().time) + command.seconds;
            // A window that waits for input wakes when the wait is over.
            m_engine->RequestFrameAt(m_waitUntil);
            return Advance(input, frameEnd);
        case Kind::Frames:
            if (command.frames == 0) continue;
            m_framesLeft = command.frames - 1;
            m_engine->RequestFrame();
            return;
        case Kind::Tap:
        case Kind::Press: {
            auto at = Resolve(command);
            if (!at) return;
            // Where a name lies on the screen: a driver from outside (a browser's) taps the same spot.
            if (!command.point)
                engine::Log::Info("Script taps \"{0}\" at {1}, {2}", command.name, at->x, at->y);
            input.PointerPressed(*at);
            m_releasePending = command.kind == Kind::Tap;
            if (m_releasePending) m_engine->RequestFrame();
            return;
        }
        case Kind::Drag:
            input.PointerMoved(*command.point);
            return;
        case Kind::Release:
            input.PointerReleased();
            return;
        case Kind::BackKey:
            input.BackKeyPressed();
            return;
        case Kind::Screenshot: {
            std::filesystem::path file = m_screenshotDir / command.name;
            std::error_code ec;
            if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
            // A window hands over the frame it shows; headless, the scene is drawn into an image.
            auto save = [this, command, file](const engine::Texture& image) {
                if (!engine::SavePng(image, file.string())) Fail(command, "cannot write " + file.string());
            };
            if (!m_inner.CaptureNextFrame(save)) {
                save(engine::RenderToImage(*m_engine));
                continue;
            }
            // The window's picture is the frame this one draws: the next command waits for the
            // next frame, so that a tap after the screenshot is not in it (as it is not headless).
            m_engine->RequestFrame();
            return;
        }
        case Kind::Quit:
            m_quit = true;
            return;
        }
    }
}

float ScriptPlayer::BeginFrame(engine::Input& input) {
    float dt = m_inner.BeginFrame(input);
    // This frame ends its delta time after the last one; waits have always counted the first
    // frame as ending at time 0. (In a window, the delta time after a sleep is the sleep.)
    if (m_engine) {
        const double sinceLast = m_engine->time().frameCount == 0 ? 0.0 : static_cast<double>(dt);
        Advance(input, m_engine->time().time + sinceLast);
    }
    return dt;
}

void ScriptPlayer::Present(engine::Engine& engine) {
    m_inner.Present(engine);
}
