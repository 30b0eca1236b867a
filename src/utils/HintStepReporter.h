// What the inventory tells the hint steps: a reason to drop a step (threshold 1 completes it).
// The hint-step service implements it.
#pragma once

#include <string>

namespace utils {

class HintStepReporter {
public:
    virtual ~HintStepReporter() = default;
    virtual void cancelStep(const std::string& stepId, int threshold) = 0;
};

} // namespace utils
