#pragma once

#include <string>

namespace engine {
class GameObject;
}

// Where the tween operations' reset takes an actor's picture from: the book scene's page loader,
// which sits above them and implements this (LoadAssetFromJSON); BookSystem::GetPictureLoader finds it.
class PictureLoader {
public:
    virtual void LoadActorPicture(engine::GameObject* actor, const std::string& name) = 0;

protected:
    ~PictureLoader() = default;
};
