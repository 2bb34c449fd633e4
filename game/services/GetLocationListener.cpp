/*
 * Asks for the GDPR level only for an EU location; a known level opens no page.
 */
#include "game/services/GetLocationListener.h"

void GetLocationListener::OnLocation(sdk::AdMediation& sender, sdk::UserLocation location) {
  if (location == sdk::kLocationEU && sender.GetGdprLevel() == sdk::kGdprLevelUnknown) sender.ShowAuthorisationPage();
}
