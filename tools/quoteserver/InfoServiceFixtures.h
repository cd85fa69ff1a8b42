// The information service's tables for the windows that ask for them by
// function (0x0C0A requests): the firm's columns and reservable items, a
// reservation, feedback, the user's account, the grade catalogue with its
// services, the applicable grade and an application. Demo data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/RequestHeader.h"

// The function a 0x0C0A request names in its service head, 0 for none.
int16_t ServiceRequestFunction(std::string_view request);
// The answer to a request of one of those functions; empty when the request
// is none of them (the frame's own service list is answered elsewhere).
std::string BuildInfoServiceFixture(const RequestHeader& head, std::string_view request);
