/*
 * Ends the consent dialog's round trip by doing nothing on its dismissal.
 */
#include "game/services/GetDismissListener.h"

void GetDismissListener::OnDismiss(sdk::AdMediation& /*sender*/) {}
