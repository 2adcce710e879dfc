// A stand-in body model for the outline and time-curve file: four materials and three clips of 60
// frames each, on one bone. Shared by the reader's tests and its fuzzer.
#pragma once

#include <memory>
#include <vector>

#include "game/characters/ProfileLine.h"
#include "graphics/AnimationController.h"
#include "graphics/AnimationSet.h"

namespace profile_line_test {

struct TestModel {
    static constexpr std::size_t kMaterials = 4;
    static constexpr std::uint32_t kClips = 3;

    std::vector<int> outlineClass = std::vector<int>(kMaterials, 0);
    D3DXMATRIX bone{};
    dxlib::AnimationManager animation;

    TestModel() {
        std::shared_ptr<d3dx::AnimationController> controller;
        d3dx::AnimationController::Create(2, &controller);
        controller->RegisterOutput("bone", &bone);
        for (std::uint32_t s = 0; s < kClips; ++s) {
            std::shared_ptr<d3dx::KeyframedAnimationSet> set;
            d3dx::KeyframedAnimationSet::Create("clip", 4800, 0, &set);
            const d3dx::KeyVector3 keys[] = {{0.0f, D3DXVECTOR3(0, 0, 0)}, {4800.0f, D3DXVECTOR3(60, 0, 0)}};
            std::uint32_t index;
            set->BuildTrack("bone", 0, 0, 2, nullptr, nullptr, keys, &index);
            controller->AddAnimationSet(set);
        }
        animation.Bind(controller);
    }
    TestModel(const TestModel&) = delete;
    TestModel& operator=(const TestModel&) = delete;

    game::ProfileLineModel View() { return {&outlineClass, &animation}; }
};

}  // namespace profile_line_test
