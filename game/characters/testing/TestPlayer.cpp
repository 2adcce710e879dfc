#include "game/characters/testing/TestPlayer.h"

#include "framework/StringUtil.h"

namespace game::testing {

TestPlayer::TestPlayer(int side) : CPlayerBase(side) {
    for (int i = 0; i < 3; ++i) collision[i].kind = kCollisionSweptSphere;
}

bool TestPlayer::Load(common::IFileLoader* loader, gmlib::IPathManager* paths, PlayerFigure* model) {
    SetFileLoader(loader, paths);
    if (model != nullptr)
        figure = gmlib::smart_ptr<PlayerFigure>(model->Clone());
    else if (!LoadFigure(L"output.x"))
        return false;  // without its model the character cannot be used
    if (figure.IsEmpty() || !LoadScripts(loader)) return false;
    LoadResources();
    static_cast<void>(paths->Push(FormatWString(L"%02d/", side)));
    LoadColorTable(loader);
    static_cast<void>(paths->Pop());
    return true;
}

bool TestPlayer::LoadScripts(common::IFileLoader* loader) {
    if (!CPlayerBase::LoadScripts(loader)) return false;
    chains.clear();
    if (ParamFloat(ChainPhysics::kKeyNodeCount) != 0.0f) {
        chains.resize(2);
        for (ChainPhysics& chain : chains) chain.LoadParams(*param);
    }
    return true;
}

const CollisionRecord* TestPlayer::GetCollision(int) {
    const float radius = GetRadius();
    for (int i = 0; i < 3; ++i) {
        const dxlib::Vector3 at(position.x, position.y + radius * static_cast<float>(2 * i + 1), position.z);
        collision[i].from = collision[i].to = at;
        collision[i].radius = radius;
    }
    return collision;
}

IPlayer* TestPlayer::Clone() {
    auto* copy = new TestPlayer(side);
    *copy = *this;
    copy->figure = gmlib::smart_ptr<PlayerFigure>(figure.IsEmpty() ? nullptr : figure->Clone());
    return copy;
}

void TestPlayer::LoadResources() {
    textures.resize(1);
    sounds.resize(1);
    effects.resize(1);
    LoadTexture(0, L"mark.png");
    LoadSound(0, L"hit.wav");
}

void TestPlayer::UpdateAction(IBattle*) {
    CountFrameCounters();
    CountDownShortTimers();
}

}  // namespace game::testing
