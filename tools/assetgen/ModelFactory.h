#pragma once

#include "MeshBuilder.h"

// The procedural meshes of the game's models, each built in the units and
// axes that the scene's base matrix for it expects:
//
// - oak: z up, 20 units per metre (base scale 0.05), trunk foot at the
//   origin, about 10 m tall;
// - mushrooms: y up, 2 units per metre (base scale 0.5), standing on y = 0;
// - strawberry, blueberry: z up, real size in metres around the origin
//   (the bases scale them by 16.3 and 36.3 into large, glowing pick-ups);
// - pebble beach: built in the beach's own metres and pre-distorted by the
//   inverse of the base's tilt and non-uniform scale, so that it lies flat
//   and round-stoned once placed;
// - grass tuft: z up, metres, roots at the origin;
// - log: 4 m long along y, 1 m thick, centred on the origin, so that it
//   fills the log collider (a 4 x 1 x 1 m box along the model's y axis);
// - red-hood figure: z up, facing -y, about 1.62 m tall; figureCentimetres()
//   for the player (scaled by 0.01, origin at the capsule's centre 0.26 m
//   above her soles), figureForPond() for the static figure (scale 0.3,
//   lifted to stand on the bank beside the pond).
//
// Texture coordinates address the atlas layouts of TexturePainter.
class ModelFactory {
public:
    static MeshBuilder oak();
    static MeshBuilder mushrooms();
    static MeshBuilder strawberry();
    static MeshBuilder blueberry();
    static MeshBuilder pebbleBeach();
    static MeshBuilder grassTuft();
    static MeshBuilder log();
    static MeshBuilder figureCentimetres();
    static MeshBuilder figureForPond();

    // The figure in metres, soles on z = 0, facing -y.
    static MeshBuilder figureMetres();

    // Height of the player capsule's centre above the ground, in metres.
    static constexpr float PLAYER_CENTRE_HEIGHT = 0.26f;
    // The static figure's placement: world y = POND_FIGURE_LIFT + POND_FIGURE_SCALE * model z.
    static constexpr float POND_FIGURE_LIFT = -1.1f;
    static constexpr float POND_FIGURE_SCALE = 0.3f;
    // Height of the static figure's soles: on the pebble bank at the pond's
    // edge, just above the water surface (0.1).
    static constexpr float POND_FIGURE_FLOOR = 0.12f;
};
