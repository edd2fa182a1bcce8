// From data values to screen coordinates inside a chart rectangle: the
// bottom-left corner stands for 0 on both axes, the right edge for x_max,
// the top edge for y_max.
#pragma once

#include <cstdint>

// left + (right - left) * value / max: the difference in 16 bits, the
// product first, then the quotient, then left.
double value_to_x(double value, int16_t left, int16_t right, double max);
// bottom + (top - bottom) * value / max, in the same order.
double value_to_y(double value, int16_t top, int16_t bottom, double max);

// A mapped value as a pixel coordinate, truncated toward zero. false when
// the result does not fit 16 bits (or is no number): such a point is
// dropped, never wrapped round onto the screen.
bool to_coordinate(double mapped, int16_t* c);

// The chart rectangle, corners in order, and the two maxima.
struct ChartArea {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  double x_max = 1.0, y_max = 1.0;
};

// The point of the value pair (x, y); false when it is dropped.
bool point_of(const ChartArea& area, double x, double y, int16_t* px, int16_t* py);
