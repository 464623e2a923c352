// Names and passwords.
#include "foundation/BoundedText.h"
#include "transfer/tests/HttpTesting.h"

#include <algorithm>

using namespace tavrix::testing;

namespace
{

const std::string refused = "HTTP/1.0 401 No\r\nWWW-Authenticate: Basic realm=\"Photos\"\r\n\r\n";

struct Asked {
    std::string realm, user, password;
    u32 context;
};
std::vector<Asked> questions;
struct Answer {
    std::u16string user, password;
    i32 result = 1;
};
std::vector<Answer> replies;

i32 Ask(const WCHAR* realm, WCHAR* user, WCHAR* password, u32 context)
{
    questions.push_back({Utf8(realm), Utf8(user), Utf8(password), context});
    const Answer& reply = replies[std::min(questions.size(), replies.size()) - 1];
    (void)CopyText(user, 256, reply.user.c_str());
    (void)CopyText(password, 256, reply.password.c_str());
    return reply.result;
}

/// The client's questions are answered in turn, by the last answer from then on.
void AnswerWith(HttpClient& client, std::vector<Answer> answers)
{
    questions.clear();
    replies = std::move(answers);
    EXPECT_EQ(1, client.SetAuthCallback(Ask, 4711));
}

} // namespace

TEST(HttpAuth, TheCallbackIsAskedAndItsAnswerGoesOut)
{
    HttpServer server({refused, Good("body")});
    PropertyList extra;
    ASSERT_EQ(3, extra.SetWide(u"X", u"1"));
    HttpClient client;
    AnswerWith(client, {{u"Aladdin", u"open sesame"}});
    EXPECT_EQ((Opened{1, 200}), OpenUrl(client, UrlOf("/a"), &extra));
    EXPECT_EQ(RequestFor("/a", "0", "X: 1\n"), server.Request(0));
    EXPECT_EQ(RequestFor("/a", "0", "X: 1\nAuthorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\n"),
              server.Request(1));
    ASSERT_EQ(1u, questions.size());
    EXPECT_EQ("\"Photos\"", questions[0].realm) << "with both quotes";
    EXPECT_EQ("", questions[0].user);
    EXPECT_EQ("", questions[0].password);
    EXPECT_EQ(4711u, questions[0].context);
    EXPECT_EQ("body", ReadBody(client));
}

TEST(HttpAuth, IsAskedAgainAsOftenAsTheServerRefuses)
{
    std::vector<std::string> answers(20, refused);
    answers.push_back(Good("body"));
    HttpServer server(answers);
    HttpClient client;
    AnswerWith(client, {{u"a", u"b"}, {u"c", u"d"}});
    EXPECT_EQ((Opened{1, 200}), OpenUrl(client, UrlOf("/a")));
    ASSERT_EQ(20u, questions.size());
    EXPECT_EQ("", questions[0].user);
    EXPECT_EQ("a", questions[1].user) << "the buffers keep what was put there";
    EXPECT_EQ("b", questions[1].password);
    EXPECT_EQ("c", questions[2].user);
    EXPECT_EQ(RequestFor("/a", "0", "Authorization: Basic YTpi\n"), server.Request(1));
    EXPECT_EQ(RequestFor("/a", "0", "Authorization: Basic Yzpk\n"), server.Request(20));
}

TEST(HttpAuth, GivingUpEndsTheOpenWithItsResult)
{
    for (const i32 result : {0, -1, -7}) {
        HttpServer server({refused});
        HttpClient client;
        AnswerWith(client, {{u"a", u"b", 5}, {u"", u"", result}});
        EXPECT_EQ((Opened{result, 401}), OpenUrl(client, UrlOf("/a")));
        EXPECT_EQ(2u, questions.size());
        EXPECT_EQ(2, server.Count());
        ExpectClosed(client);
    }
}

TEST(HttpAuth, WithoutACallbackARefusalIsAnAnswerLikeOthers)
{
    HttpServer server({refused});
    HttpClient client;
    EXPECT_EQ((Opened{3, 401}), OpenUrl(client, UrlOf("/a")));
    ExpectClosed(client);
    AnswerWith(client, {{u"a", u"b"}});
    EXPECT_EQ(1, client.ClearAuthCallback());
    EXPECT_EQ(0, client.ClearAuthCallback());
    EXPECT_EQ((Opened{3, 401}), OpenUrl(client, UrlOf("/a")));
    EXPECT_TRUE(questions.empty());
}

TEST(HttpAuth, ANullCallbackIsRefusedAndChangesNothing)
{
    HttpClient client;
    EXPECT_EQ(-4, client.SetAuthCallback(nullptr, 1));
    EXPECT_EQ(0, client.ClearAuthCallback());
    AnswerWith(client, {{u"a", u"b"}});
    EXPECT_EQ(-4, client.SetAuthCallback(nullptr, 1));
    EXPECT_EQ(1, client.ClearAuthCallback());
}

TEST(HttpAuth, OnlyABasicRealmInQuotesIsUnderstood)
{
    const char* const headers[] = {"",
                                   "WWW-Authenticate: Digest realm=\"x\"\r\n",
                                   "WWW-Authenticate: basic realm=\"x\"\r\n",
                                   "WWW-Authenticate: Basic realm=x\r\n",
                                   "WWW-Authenticate: Basic  realm=\"x\"\r\n",
                                   "WWW-Authenticate: Basic realm=\r\n",
                                   "WWW-Authenticate: Basic\r\n",
                                   "WWW-Authenticate:\r\n",
                                   "Www-Authenticate: Basic realm=\"x\"\r\n"};
    std::vector<std::string> answers;
    for (const char* header : headers)
        answers.push_back("HTTP/1.0 401 No\r\n" + std::string(header) + "\r\n");
    HttpServer server(answers);
    HttpClient client;
    AnswerWith(client, {{u"a", u"b"}});
    for (const char* header : headers)
        EXPECT_EQ((Opened{3, 401}), OpenUrl(client, UrlOf("/a"))) << header;
    EXPECT_TRUE(questions.empty());
}

TEST(HttpAuth, TheRealmIsTheRestOfTheLine)
{
    HttpServer server(
        {"HTTP/1.0 401 No\r\nWWW-Authenticate: Basic realm=\"\r\n\r\n",
         "HTTP/1.0 401 No\r\nWWW-Authenticate: Basic realm=\"a\", charset=\"UTF-8\"\r\n\r\n",
         Good("")});
    HttpClient client;
    AnswerWith(client, {{u"a", u"b"}});
    EXPECT_EQ((Opened{1, 200}), OpenUrl(client, UrlOf("/a")));
    ASSERT_EQ(2u, questions.size());
    EXPECT_EQ("\"", questions[0].realm);
    EXPECT_EQ("\"a\", charset=\"UTF-8\"", questions[1].realm);
}

TEST(HttpAuth, AnAddressWithoutASlashIsTriedAgainWithOne)
{
    HttpServer server({refused, Good("body")});
    HttpClient client;
    AnswerWith(client, {{u"a", u"b"}});
    EXPECT_EQ((Opened{1, 200}), OpenUrl(client, UrlOf("")));
    EXPECT_EQ(RequestFor(""), server.Request(0));
    EXPECT_EQ(RequestFor("/", "0", "Authorization: Basic YTpi\n"), server.Request(1));
    EXPECT_EQ(UrlOf("/"), client.GetUrl());
}

TEST(HttpAuth, CredentialsGoOnThroughRedirects)
{
    HttpServer server({refused, MovedTo("http://" + OwnAddress() + "/b"), Good("body")});
    HttpClient client;
    AnswerWith(client, {{u"a", u"b"}});
    EXPECT_EQ((Opened{1, 200}), OpenUrl(client, UrlOf("/a")));
    EXPECT_EQ(RequestFor("/b", "0", "Authorization: Basic YTpi\n"), server.Request(2));
}

TEST(HttpAuth, AnotherOpenKnowsNoneOfThem)
{
    HttpServer server({refused, Good(""), Good("")});
    HttpClient client;
    AnswerWith(client, {{u"a", u"b"}});
    EXPECT_EQ((Opened{1, 200}), OpenUrl(client, UrlOf("/a")));
    EXPECT_EQ((Opened{1, 200}), OpenUrl(client, UrlOf("/a")));
    EXPECT_EQ(RequestFor("/a"), server.Request(2));
}

TEST(HttpAuth, SeekingGoesWithoutThem)
{
    HttpServer server({refused, Good("body"), Good("body")});
    HttpClient client;
    AnswerWith(client, {{u"a", u"b"}});
    EXPECT_EQ((Opened{1, 200}), OpenUrl(client, UrlOf("/a")));
    EXPECT_EQ(1, SeekTo(client, 2));
    EXPECT_EQ(RequestFor("/a", "2"), server.Request(2));
}

TEST(HttpAuth, LongCredentialsBringTheirLineEnds)
{
    // "iii" is "aWlp". 54 bytes and "i:i" fill a line of 76 characters, and 3 bytes follow.
    HttpServer server({refused, Good("body")});
    HttpClient client;
    AnswerWith(client, {{std::u16string(55, u'i'), u"iiii"}});
    EXPECT_EQ((Opened{1, 200}), OpenUrl(client, UrlOf("/a")));
    std::string line;
    for (int i = 0; i < 18; ++i)
        line += "aWlp";
    EXPECT_EQ(RequestFor("/a", "0", "Authorization: Basic " + line + "aTpp\r\naWlp\n"),
              server.Request(1));
}

TEST(HttpAuth, BuffersThatAreFullWithoutAnEndStayInside)
{
    HttpServer server({refused, Good("body")});
    HttpClient client;
    const auto fill = [](const WCHAR*, WCHAR* user, WCHAR* password, u32) -> i32 {
        std::fill_n(user, 256, u'i');
        std::fill_n(password, 256, u'j');
        return 1;
    };
    ASSERT_EQ(1, client.SetAuthCallback(fill, 0));
    EXPECT_EQ((Opened{1, 200}), OpenUrl(client, UrlOf("/a")));
    std::string line;
    for (int i = 0; i < 19; ++i)
        line += "aWlp";
    line += "\r\n";
    const std::string encoded = (line + line + line + line).substr(0, 255);
    EXPECT_EQ(RequestFor("/a", "0", "Authorization: Basic " + encoded + "\n"), server.Request(1));
}
