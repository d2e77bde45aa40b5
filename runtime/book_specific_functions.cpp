#include "runtime/book_specific_functions.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/SpriteRenderer.h"

void book_specific_functions::OnMouseDown(engine::GameObject* go) {
    if (!go) {
        engine::Log::Info("Null");
        return;
    }
    engine::Log::Info("{0}", go->name());
    if (go->name() != "blue") return;
    engine::Log::Info("{0}", go->name());
    engine::GameObject* cat = engine().Find("cat");
    m_spriterenderer = cat ? cat->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (m_spriterenderer) m_spriterenderer->color = blue;
}
