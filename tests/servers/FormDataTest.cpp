/*
 * Checks that parseFormData splits a multipart body into its parts, keeping their bytes exact, and
 * gives no value when the content type or the body does not make a whole form. Both tests share
 * one well-formed body.
 */
#include "serving/FormData.h"

#include <gtest/gtest.h>

#include <string>

namespace form_data_test {

// The second part tries the parser: upper-case header name, "filename" ahead of "name", and data
// with a line break followed by "--Xy", a prefix of the delimiter "--XyZ". The line break before a
// real delimiter belongs to the delimiter, so the token reads "t-1".
const std::string kBody =
    "--XyZ\r\n"
    "content-disposition: form-data; name=\"token\"\r\n"
    "\r\n"
    "t-1\r\n"
    "--XyZ\r\n"
    "Content-Disposition: form-data; filename=\"a.png\"; name=\"file\"\r\n"
    "CONTENT-TYPE: image/png\r\n"
    "\r\n"
    "\x89PNG\r\n--Xy\r\n"
    "--XyZ--\r\n";

TEST(FormDataTest, ReadsFieldsAndFilesWhateverTheHeaderCase) {
  for (const char* contentType : {"multipart/form-data; boundary=XyZ",
                                  "Multipart/Form-Data; boundary=\"XyZ\"; charset=utf-8"}) {
    SCOPED_TRACE(contentType);
    const auto parts = serving::parseFormData(contentType, kBody);
    ASSERT_TRUE(parts.has_value());
    ASSERT_EQ(parts->size(), 2u);
    EXPECT_EQ((*parts)[0].name, "token");
    EXPECT_FALSE((*parts)[0].fileName.has_value());
    EXPECT_EQ((*parts)[0].data, "t-1");
    // "filename=" before "name=" does not give the file part the name "a.png".
    EXPECT_EQ((*parts)[1].name, "file");
    EXPECT_EQ((*parts)[1].fileName, "a.png");
    EXPECT_EQ((*parts)[1].contentType, "image/png");
    // A line that starts like the delimiter but is not one stays in the bytes.
    EXPECT_EQ((*parts)[1].data, std::string("\x89PNG\r\n--Xy"));
  }
}

TEST(FormDataTest, RefusesWhatIsNotAWholeForm) {
  // Cutting 9 bytes removes just the last line, "--XyZ--" and its line break (7 + 2), so both
  // parts are there but the form is never closed.
  const struct {
    const char* what;
    std::string contentType;
    std::string body;
  } cases[] = {
      {"not a form", "application/json", kBody},
      {"no boundary", "multipart/form-data", kBody},
      {"boundary too long", "multipart/form-data; boundary=" + std::string(201, 'b'), kBody},
      {"other boundary", "multipart/form-data; boundary=Other", kBody},
      {"cut before the closing delimiter", "multipart/form-data; boundary=XyZ",
       kBody.substr(0, kBody.size() - 9)},
      {"part without its blank line", "multipart/form-data; boundary=XyZ",
       "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n--XyZ--\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(serving::parseFormData(c.contentType, c.body).has_value());
  }
}

}  // namespace form_data_test
