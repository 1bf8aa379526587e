#pragma once
// Bullet's heap memory from free lists by size: bodies, broadphase proxies, tree nodes and
// constraint lists come and go all through a match (ragdolls enter and leave the world), and a
// block handed back is used again by the next one of its size, so a steady match frame allocates
// nothing. Installed once, before the first physics world; a block Bullet got before then is
// still freed correctly. Left out under AddressSanitizer, which then sees every block.

namespace engine {

void InstallBulletPools();

} // namespace engine
