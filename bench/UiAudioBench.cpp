// Costs of the sound mixer (runs on the audio thread every 1024 frames) and of the UI per frame:
// laying text out, drawing a HUD's worth of labels, and hit-testing a pointer over many buttons.
#include "engine/audio/AudioMixer.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// One device buffer (1024 stereo frames at 48 kHz) with `n` overlapping effects playing.
void BM_MixBuffer(benchmark::State& state) {
    audio::ClipLibrary::RegisterStockSounds();
    audio::AudioMixer mixer;
    auto channel = mixer.CreateChannel();
    const auto* clip = audio::ClipLibrary::Find("Death"); // the longest stock effect
    std::vector<float> out(2048);
    for (auto _ : state) {
        state.PauseTiming();
        mixer.StopChannel(channel);
        for (int i = 0; i < state.range(0); ++i)
            mixer.Play(channel, clip, 1.f, true, false);
        state.ResumeTiming();
        mixer.Mix(out.data(), 1024, 48000);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(16)->Arg(64);

void BM_LayoutWrappedText(benchmark::State& state) {
    auto font = ui::Font::Default();
    ui::TextSettings s;
    s.fontSize = 32;
    const std::string text = "Watch a short video to collect 50 coins and unlock the next fighter";
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::LayoutText(*font, text, s, Vec2(400, 300)));
}
BENCHMARK(BM_LayoutWrappedText);

Object* Element(Object* parent, Rect r) {
    Object* o = Object::Create("e", parent);
    auto* rt = o->AddComponent<ui::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = r.min();
    rt->sizeDelta = r.size();
    return o;
}

// A 1080p HUD: `n` buttons with labels on a grid; one frame's draw and one pointer's hit test.
struct Hud {
    World world;
    ui::Canvas* canvas = nullptr;
    explicit Hud(int n) {
        ui::Canvas::SetScreenSize({1920, 1080});
        canvas = Object::Create("Canvas")->AddComponent<ui::Canvas>();
        for (int i = 0; i < n; ++i) {
            Object* b = Element(&canvas->object(), Rect(float(i % 10) * 190, float(i / 10) * 90, 180, 80));
            b->AddComponent<ui::Image>();
            b->AddComponent<ui::Button>();
            Element(b, Rect(0, 0, 180, 80))->AddComponent<ui::Text>()->text = "KILL " + std::to_string(i);
        }
    }
};

void BM_DrawHud(benchmark::State& state) {
    Hud hud(static_cast<int>(state.range(0)));
    Draw2D draw;
    for (auto _ : state) {
        draw.Clear();
        ui::UiSystem::Get().Draw(draw);
        benchmark::DoNotOptimize(draw.vertices().data());
    }
}
BENCHMARK(BM_DrawHud)->Arg(10)->Arg(100);

void BM_HitTestHud(benchmark::State& state) {
    Hud hud(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::EventSystem::HandlerAt({5, 5})); // the first drawn
}
BENCHMARK(BM_HitTestHud)->Arg(10)->Arg(100);

} // namespace
