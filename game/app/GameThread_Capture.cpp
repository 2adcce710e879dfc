// The picture of the current scene that the network step keeps behind its dialogs.
#include "game/app/GameThread.h"
#include "graphics/RenderTargetScope.h"
#include "graphics/TextureLoader.h"

namespace game {

gmlib::smart_ptr<dxlib::Texture> GameThread::CaptureScreen() {
    if (device == nullptr) return {};
    dxlib::Texture* made = dxlib::TextureLoader().CreateRenderTarget(640, 480, true);
    if (made == nullptr) return {};
    gmlib::smart_ptr<dxlib::Texture> texture(made);

    device->BeginScene();
    {
        dxlib::RenderTargetScope scope(device);
        scope.Use(*texture);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
        if (sceneManager.get() != nullptr) {
            gmlib::smart_ptr<gmlib::IScene> scene = sceneManager->GetCurrentScene();
            if (!scene.IsEmpty()) scene->Draw(this);
        }
    }

    // Reading the picture back makes sure it is finished before the texture is used elsewhere.
    IDirect3DSurface9* copy = nullptr;
    if (device->CreateOffscreenPlainSurface(texture->levelDesc.Width, texture->levelDesc.Height,
                                            D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr) == D3D_OK) {
        device->GetRenderTargetData(texture->surface, copy);
        copy->Release();
    }
    device->EndScene();

    capturedScreen = texture;
    return texture;
}

}  // namespace game
