#pragma once

// Dresses the whole program in the edition's skin (see skinStyleSheet); an edition without one keeps
// the platform's look.
void applySkin(int softType);
