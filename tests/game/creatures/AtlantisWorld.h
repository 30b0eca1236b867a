// The creatures' test dive with what the droid and the refinery core reach beyond it: the real
// effect registry, the dive's sounds over the real decoder, and the mine in its factory slot.
#pragma once

#include "CreatureWorld.h"
#include "game/actors/MineLanternMakers.h"
#include "game/dive/DiveSounds.h"
#include "game/effects/VisualEffectManager.h"
#include "platform/backend/sdlaudio/SdlAudioOutput.h"
#include "vorn/utils/AudioChannel.h"
#include "vorn/utils/AudioEntry.h"
#include "vorn/utils/AudioManager.h"

#include <memory>
#include <string>

namespace creaturestest {

struct AtlantisWorld : CreatureWorld {
    static void SetUpTestSuite() {
        CreatureWorld::SetUpTestSuite();
        // The real decoder, so that a played sound gets a channel (the test driver is silent).
        platform::SdlAudioOutput::installWavDecoder();
    }

    std::unique_ptr<game::VisualEffectManager> effects;

    void SetUp() override {
        CreatureWorld::SetUp();
        effects = std::make_unique<game::VisualEffectManager>();
        game::Game::vfxMan = effects.get();
        game::DiveSounds::registerSounds(*Main::audio);
        game::registerMineLanternMakers();
    }

    void TearDown() override {
        game::ActorManager::clearMaker(game::ActorDef::BEHAVIOUR_MINE);
        game::ActorManager::clearMaker(game::ActorDef::BEHAVIOUR_LANTERN);
        game::DiveSounds::removeSounds(*Main::audio);
        CreatureWorld::TearDown();
        effects->dispose();
        game::Game::vfxMan = nullptr;
    }

    // How many channels play a sound whose id starts with the text.
    static int playing(const std::string& prefix) {
        int n = 0;
        for (const auto& channel : Main::audio->activeChannels()) {
            if (channel->audioEntryRef && channel->audioEntryRef->id.rfind(prefix, 0) == 0) {
                ++n;
            }
        }
        return n;
    }
};

} // namespace creaturestest
