// The six ways a region can be written as sprite data.
#pragma once

enum SpriteTransform { as_is, inverted, mirrored, flipped, rotated_cw, rotated_ccw };
