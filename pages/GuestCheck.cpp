/*
 * Asks for the current role afresh at each call and keeps no answer.
 */
#include "pages/GuestCheck.h"

#include "core/RoleToken.h"

bool IsGuestUser() { return CurrentRoleIsOneOf({"客人"}); }
