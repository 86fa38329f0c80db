// A date and time as the client hands it over: calendar fields, ten-thousandths of a second.
#ifndef FBCLIENT_TIMESTAMP_H_
#define FBCLIENT_TIMESTAMP_H_

namespace fbclient {

struct Timestamp {
  int year = 1900;
  int month = 1;
  int day = 1;
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int tenthousandths = 0;
};

}  // namespace fbclient

#endif  // FBCLIENT_TIMESTAMP_H_
