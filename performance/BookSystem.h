#pragma once

namespace engine {
class GameObject;
}
class PageTurner;
class PictureLoader;

// Book-level visual helpers shared by page scripts and performances. Missing objects are ignored.
class BookSystem {
public:
    // The book scene's page loader on the active object "Canvas", or null (on the shelf, say).
    static PageTurner* GetPageLoader();
    // The same loader, as the tween operations' reset asks for pictures.
    static PictureLoader* GetPictureLoader();
    // Tweens the sprite's material to opaque white; the polygon collider is enabled at once.
    static void FadeIn(engine::GameObject* i_rcObject, float i_fTime);
    // Tweens the sprite's material to transparent white; the polygon collider is disabled at once,
    // so the actor stops taking touches right away.
    static void FadeOut(engine::GameObject* i_rcObject, float i_fTime);
    // Tweens the sprite's material to the grey (i_fValue, i_fValue, i_fValue), opaque; 1 restores.
    static void Darken(engine::GameObject* i_rcObject, float i_fTime, float i_fValue);
};
