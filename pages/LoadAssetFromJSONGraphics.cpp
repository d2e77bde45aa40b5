#include "book/BookChecks.h"
#include "book/BookDiagnostics.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SpriteAnimation.h"
#include "engine/core/Engine.h"
#include "engine/core/EulerAngles.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteAnimator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "pages/LoadAssetFromJSON.h"
#include "runtime/GQuibGraphic.h"
#include "runtime/GSManager.h"
#include "shelf/ShelfManager.h"

#include <string>
#include <vector>

namespace {

const std::shared_ptr<engine::AssetBundle>& BookBundle() {
    return ShelfManager::LoadedAssetBundle();
}

template <typename T> std::shared_ptr<T> FromBookBundle(const std::string& name) {
    const auto& bundle = BookBundle();
    if (!bundle || name.empty()) return nullptr;
    return bundle->LoadAsset<T>(name);
}

// The bundle's asset of that kind and name, or null. A missing one is a mistake of the book, told
// with `report`; one that is there but broken has had its own line from the bundle.
template <typename T, typename Report>
std::shared_ptr<T> FromBookBundleOrReport(const std::string& name, Report report) {
    auto asset = FromBookBundle<T>(name);
    const auto& bundle = BookBundle();
    if (!asset && bundle && !bundle->catalog().EntryFor(engine::AssetKindOf<T>::kind, name)) report();
    return asset;
}

// Position of `record` in the page's list, -1 when it is not there.
template <typename Record>
int IndexIn(const std::optional<std::vector<std::shared_ptr<Record>>>& list, const Record* record) {
    if (!list) return -1;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == record) return static_cast<int>(i);
    return -1;
}

// Renderers asked for their own material carry " (Instance)" after the name they came from.
std::string WithoutInstanceSuffix(std::string name) {
    static const std::string suffix = " (Instance)";
    for (auto at = name.find(suffix); at != std::string::npos; at = name.find(suffix))
        name.erase(at, suffix.size());
    return name;
}

} // namespace

void LoadAssetFromJSON::LoadPageData(int i_nPageNumber) {
    // The page asked for is read below, so it must be a page too, not only the one on screen.
    if (!ValidatePageNumber(pageNumber()) || !ValidatePageNumber(i_nPageNumber)) {
        engine::Log::Error("Unable to validate page index while loading page data");
        return;
    }
    const auto& page = (*storyBookJson()->pages)[static_cast<std::size_t>(i_nPageNumber)];
    if (!page || !page->gameObjects) {
        engine::Log::Error("GameObjects reference is null on page: {0}", i_nPageNumber);
        return;
    }
    // A copy of the list: a record's actor must not see the list change under it.
    const auto records = *page->gameObjects;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!records[i]) {
            engine::Log::Warning("GameObject record {0} is null on page: {1}", i, i_nPageNumber);
            continue;
        }
        CreateGameObject(records[i]);
    }
}

void LoadAssetFromJSON::CreateGameObject(const std::shared_ptr<GameObjectClass>& gameObjectData) {
    if (!gameObjectData) return;
    const GameObjectClass& record = *gameObjectData;
    engine::Scene& scene = gameObject().scene();
    const auto& page = ValidatePageNumber(pageNumber())
                           ? (*storyBookJson()->pages)[static_cast<std::size_t>(pageNumber())]
                           : nullptr;
    const std::string where =
        "gameObjects[" + std::to_string(page ? IndexIn(page->gameObjects, &record) : -1) + "]";
    const std::string imageName = record.imageName.value_or("");

    engine::GameObject* actor = nullptr;
    // An actor without an image name is made empty on purpose; a name that finds nothing is not.
    auto objectTemplate =
        imageName.empty() ? nullptr : FromBookBundleOrReport<engine::ObjectTemplate>(imageName, [&] {
            ReportBookProblem(
                where, "imageName",
                "no object template \"" + imageName +
                    "\" in the book bundle; the actor is made empty, shows nothing and cannot be touched");
        });
    if (objectTemplate) {
        actor = engine::Instantiate(*objectTemplate, scene);
        for (const BookProblem& problem : BookChecks::ActorTemplate(
                 BookAssetName(), pageNumber(), page ? IndexIn(page->gameObjects, &record) : -1, imageName,
                 *objectTemplate, BookBundle()->catalog()))
            BookDiagnostics::Report(problem);
    }
    if (!actor) actor = &scene.CreateGameObject("");

    if (record.tag && !record.tag->empty()) actor->SetTag(*record.tag);
    actor->SetName(record.label.value_or(""));

    if (auto* renderer = actor->GetComponent<engine::SpriteRenderer>()) {
        renderer->sortingOrder = record.orderInLayer;
        const auto& current = renderer->sharedMaterial();
        const std::string materialName = WithoutInstanceSuffix(current ? current->name : std::string());
        if (auto material = FromBookBundle<engine::Material>(materialName))
            renderer->SetSharedMaterial(engine::Instantiate(*material));
    }

    if (record.Animations && !record.Animations->empty()) {
        auto& animator = actor->AddComponent<engine::SpriteAnimator>();
        animator.SetEnabled(true);
        std::vector<std::shared_ptr<engine::SpriteAnimation>> animations;
        animations.reserve(record.Animations->size());
        for (std::size_t i = 0; i < record.Animations->size(); ++i) {
            const std::string& name = (*record.Animations)[i];
            animations.push_back(FromBookBundleOrReport<engine::SpriteAnimation>(name, [&] {
                ReportBookProblem(where, "Animations[" + std::to_string(i) + "]",
                                  "no frame animation \"" + name + "\" in the book bundle; it never plays");
            }));
        }
        animator.Initialize(false, std::move(animations), record.Animations->front());
    }

    if (!actor->GetComponent<engine::SpriteRenderer>())
        actor->AddComponent<engine::SpriteRenderer>().sortingOrder = record.orderInLayer;

    engine::Transform& placement = actor->transform();
    placement.SetPosition({record.posX, record.posY, record.posZ});
    // Actors are flat: their z scale is 0.
    placement.SetLocalScale({record.scaleX, record.scaleY, 0.0f});
    placement.SetRotation(engine::QuaternionFromEuler({record.rotX, record.rotY, record.rotZ}));

    auto& graphic = actor->AddComponent<GQuibGraphic>();
    graphic.dataQuibGraphic = gameObjectData;
    graphic.sceneManager = PageSceneManager();
    graphic.myCanvas = gameObject().GetComponent<engine::Canvas>();

    // Kinematic: the actor takes part in trigger contacts but physics never moves it.
    if (record.destroyOnCollision.value_or("") != "NIL")
        actor->AddComponent<engine::Rigidbody2D>().SetKinematic(true);

    // Takes its outline from the sprite shown now; the touch ray cast hits this collider.
    actor->AddComponent<engine::PolygonCollider2D>().isTrigger = true;

    quibGraphicObjects.emplace_back(actor);
}

GSManager* LoadAssetFromJSON::PageSceneManager() {
    // Only a manager found is kept: while there is none, each actor looks again, as it always did.
    if (m_nSceneManagerPage == pageNumber() && m_rcPageSceneManager) return m_rcPageSceneManager.get();
    engine::GameObject* sceneManagerObject = engine().Find("SceneManager" + std::to_string(pageNumber()));
    m_nSceneManagerPage = pageNumber();
    m_rcPageSceneManager = sceneManagerObject ? sceneManagerObject->GetComponent<GSManager>() : nullptr;
    return m_rcPageSceneManager.get();
}

bool LoadAssetFromJSON::ValidateQuibGraphicObject(int i_nObjectNumber) const {
    return i_nObjectNumber >= 0 && i_nObjectNumber < static_cast<int>(quibGraphicObjects.size());
}

void LoadAssetFromJSON::LoadAssetFromBundle(const std::string& name) {
    if (auto objectTemplate = FromBookBundle<engine::ObjectTemplate>(name))
        engine::Instantiate(*objectTemplate, gameObject().scene());
}

void LoadAssetFromJSON::LoadAssetImage(GQuibGraphic* /*i_rcObject*/, const std::string& i_strName) {
    // Loaded into the bundle's cache only; nothing on the page shows it.
    FromBookBundle<engine::Sprite>(i_strName);
}

void LoadAssetFromJSON::LoadActorPicture(engine::GameObject* actor, const std::string& name) {
    LoadAssetImage(actor ? actor->GetComponent<GQuibGraphic>() : nullptr, name);
}

void LoadAssetFromJSON::LoadAssetImages(GQuibGraphic* quibGraphic, const std::string& startName,
                                        int startindex, int endindex, int startx, int starty, int startz) {
    if (!quibGraphic) return;
    quibGraphic->transform().SetPosition(
        {static_cast<float>(startx), static_cast<float>(starty), static_cast<float>(startz)});
    quibGraphic->sprite.clear();
    if (endindex < startindex) return;
    quibGraphic->sprite.resize(static_cast<std::size_t>(endindex - startindex) + 1);
    for (int i = 0; startindex + i <= endindex; ++i)
        quibGraphic->sprite[static_cast<std::size_t>(i)] =
            FromBookBundle<engine::Sprite>(startName + "-" + std::to_string(startindex + i + 1));
}
