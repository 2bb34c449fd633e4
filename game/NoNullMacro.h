// The game's enumerations have members named NULL. The C macro of that name must not replace
// them, so every game header ends by including this file (no include guard on purpose).
#undef NULL
