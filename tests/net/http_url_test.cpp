/*
 * Checks net::SplitHttpUrl: plain http addresses split into host, port and object, and anything
 * else is refused with the target left untouched.
 */
#include <gtest/gtest.h>

#include "net/http_session.h"

namespace {

TEST(SplitHttpUrl, SplitsHostPortAndObject) {
  struct Case {
    const char* url;
    const char* host;
    uint16_t port;
    const char* object;
  };
  // The cases cover an upper-case scheme, port 80 by default, a missing path becoming "/" even
  // before a query, a dropped fragment, and percent escapes kept as they are.
  for (const Case& c : {
           Case{"http://xml.amazon.com/onca/xml3?t=a&page=2", "xml.amazon.com", 80, "/onca/xml3?t=a&page=2"},
           Case{"HTTP://127.0.0.1:8080/images/P/B1.01.MZZZZZZZ.jpg", "127.0.0.1", 8080, "/images/P/B1.01.MZZZZZZZ.jpg"},
           Case{"http://host", "host", 80, "/"},
           Case{"http://host:65535?q=1", "host", 65535, "/?q=1"},
           Case{"http://host/a#part", "host", 80, "/a"},
           Case{"http://host/ArtistSearch=bj%F6rk", "host", 80, "/ArtistSearch=bj%F6rk"},
       }) {
    SCOPED_TRACE(c.url);
    net::HttpTarget t;
    ASSERT_TRUE(net::SplitHttpUrl(c.url, t));
    EXPECT_EQ(t.host, c.host);
    EXPECT_EQ(t.port, c.port);
    EXPECT_EQ(t.object, c.object);
  }
}

TEST(SplitHttpUrl, RefusesWhatIsNotAPlainHttpAddress) {
  // Refused cases include an empty host or port, ports beyond 65535 or negative, user info, and
  // whitespace.
  for (const char* url : {"", "http:/host/a", "https://host/a", "file:///c:/x", "http://:80/a", "http://host:/a",
                          "http://host:123456/a", "http://host:-1/a", "http://u:p@host/a", "http://ho st/a",
                          "http://host/a\tb", "http://host/a\nb"}) {
    SCOPED_TRACE(url);
    net::HttpTarget t;
    // The sentinel host shows that a refused address leaves the target untouched.
    t.host = "unchanged";
    EXPECT_FALSE(net::SplitHttpUrl(url, t));
    EXPECT_EQ(t.host, "unchanged");
  }
}

}  // namespace
