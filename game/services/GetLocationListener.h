#pragma once
// Receives the ad SDK's answer to the user-location request made at start-up.
#include "sdk/ad_mediation.h"

class GetLocationListener : public sdk::LocationListener {
 public:
  // An EU user whose GDPR choice the SDK does not know yet is sent to the authorisation page.
  void OnLocation(sdk::AdMediation& sender, sdk::UserLocation location) override;
};
