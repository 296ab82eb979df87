// The busy indicator's helper process: draws the animation while the
// program's main thread is blocked (see app/KroCzekanie.h).
#include "app/KroCzekanie.h"

int main(int argc, char** argv)
{
    return GlownaCzekania(argc, argv);
}
