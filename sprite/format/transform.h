// The six ways a region can be written as sprite data.
#pragma once

enum class SpriteTransform { as_is, inverted, mirrored, flipped, rotated_cw, rotated_ccw };
