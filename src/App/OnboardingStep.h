#pragma once

#include <optional>

// The pages of the first-run guide, in order; the raw value is what "onboardingStepV1" stores.
enum class OnboardingStep { welcome = 0, screenRecording, setDefault, disableSystemShortcuts, tweak, ready };

namespace OnboardingSteps {

// Nothing for values outside 0...5.
inline std::optional<OnboardingStep> fromRawValue(long long rawValue)
{
    if (rawValue < 0 || rawValue > int(OnboardingStep::ready))
        return std::nullopt;
    return OnboardingStep(rawValue);
}

}  // namespace OnboardingSteps
