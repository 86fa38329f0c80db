// What the host needs before the first call into the client so that file names reach
// the file system as the UTF-8 they are sent in (every attachment flags them so). One
// definition per platform: file_name_encoding_posix.cpp, file_name_encoding_windows.cpp;
// the build compiles the host's. Internal to src/fbclient.
#ifndef FBCLIENT_FILE_NAME_ENCODING_H_
#define FBCLIENT_FILE_NAME_ENCODING_H_

namespace fbclient {
namespace engine {

// Called once, before the master interface is first fetched.
void PrepareUtf8FileNames();

}  // namespace engine
}  // namespace fbclient

#endif  // FBCLIENT_FILE_NAME_ENCODING_H_
