#pragma once
// Receives the dismissal of the consent dialog; the game has nothing to do then.
#include "sdk/ad_mediation.h"

class GetDismissListener : public sdk::DismissListener {
 public:
  void OnDismiss(sdk::AdMediation& sender) override;
};
