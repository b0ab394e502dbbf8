#pragma once
// The guest role (客人) may look at entries but never change them.

// True when the logged-in user's role, decoded from RoleToken, is the guest
// role. Every other role, and a token that decodes to no role, is no guest.
bool IsGuestUser();
