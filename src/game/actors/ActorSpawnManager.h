// The dive's chest picker: one chest of a kind allowed at a row by its depth bands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace game {

class ActorData;
class ActorDef;

class ActorSpawnManager {
public:
    static inline const std::string NORMAL_CHEST = "normal chest";
    static inline const std::string SMALL_CHEST = "small chest";
    static inline const std::string CHEST = "chest";

    explicit ActorSpawnManager(const ActorData* actorData = nullptr);
    virtual ~ActorSpawnManager() = default;

    // The shared template of one chest of `kind` allowed at `row` by its bands and generation
    // chance, picked uniformly. Null when none qualifies, and always null until chests are
    // generated.
    virtual std::shared_ptr<ActorDef> generate(const std::string& kind, std::int32_t row);

protected:
    const ActorData* actorData;
};

} // namespace game
