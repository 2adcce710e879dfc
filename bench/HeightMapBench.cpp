// The height map of each stage built on the CPU (BuildHeightMap) from the stage's files as the content
// build stages them (its pictures are made there), on one thread, with the meshes loaded on the null
// device. It runs once per match on the loading path; the goal is under 100 ms a stage.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/stages/FieldBase.h"
#include "game/stages/tests/FieldContent.h"
#include "game/stages/tests/FieldTestSupport.h"
#include "graphics/Direct3D.h"
#include "platform/d3d9/null/NullDriver.h"

namespace {

void BuildHeightMap(benchmark::State& state) {
    auto adapter = std::make_shared<d3d9null::NullAdapter>();
    dxlib::D3DComPtr<IDirect3D9> d3d(new IDirect3D9(adapter));
    dxlib::D3DComPtr<IDirect3DDevice9> device(
        dxlib::Direct3D::CreateDevice(d3d.get(), nullptr, 64, 32, D3DMULTISAMPLE_NONE));
    if (!device || dxlib::Direct3D::GetInstance()->SetDevice(device.get()) != 0) {
        state.SkipWithError("no null device");
        return;
    }
    fieldtest::ContentResources resources;
    fieldtest::ScopedResources scopedResources(&resources);
    gmlib::smart_ptr<game::IField> field = game::CreateField(static_cast<int>(state.range(0)));
    fieldtest::DiskLoader files(CONTENT_STAGE_DIR);
    field->Load(&files);
    field->Reset();
    for (auto _ : state) {
        field->BuildHeightMap();
        benchmark::DoNotOptimize(dynamic_cast<game::CFieldBase&>(*field).GetHeightMap().get());
    }
}
BENCHMARK(BuildHeightMap)->ArgName("stage")->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

}  // namespace
