/* The block grammar of transforms: if and for blocks around runs of words,
   which are the expression language's definitions. LALR(1), a stack of 150
   states and no error recovery. */
%code requires {
#include "statements.h"
}

%code {
using namespace formiq;

#define YYINITDEPTH 150
#define YYMAXDEPTH 150

int evslex(EVSSTYPE* value);
void evserror(const char*);
}

%define api.pure full
%define api.prefix {evs}
%define api.token.prefix {EVS_}
%define parse.error simple

%union {
  EVStatement* statement;
  EVSpan span;
}

%token IF THEN ELSE ENDKW FOR TO IN STEP DO
%token <span> WORD EQUALS LPAREN RPAREN COMMA
%type <statement> statements statement words word

/* A run of words followed by another word: shifting keeps the run whole,
   and a plain run merges into one record whichever way it is split. These
   are the only conflicts; a change of the grammar that adds one fails. */
%expect 5

%%

program
  : statements
  | %empty
  ;

statements
  : statement                 { $$ = $1; }
  | statements statement      { $$ = JoinStatements($1, $2); }
  ;

statement
  : FOR word EQUALS words TO words STEP words DO statements ENDKW FOR
      { if (!($$ = MakeForTo($2, $4, $6, $8, $10))) YYABORT; }
  | FOR word EQUALS words TO words DO statements ENDKW FOR
      { if (!($$ = MakeForTo($2, $4, $6, nullptr, $8))) YYABORT; }
  | FOR word IN words DO statements ENDKW FOR
      { if (!($$ = MakeForIn($2, $4, $6))) YYABORT; }
  | IF words THEN statements ENDKW IF
      { if (!($$ = MakeIf($2, $4, nullptr))) YYABORT; }
  | IF words THEN statements ELSE statements ENDKW IF
      { if (!($$ = MakeIf($2, $4, $6))) YYABORT; }
  | words                     { $$ = $1; }
  ;

words
  : word                      { $$ = $1; }
  | words word                { $$ = JoinStatements($1, $2); }
  ;

word
  : WORD      { if (!($$ = NewStatement(EVST_PLAIN, $1))) YYABORT; }
  | EQUALS    { if (!($$ = NewStatement(EVST_PLAIN, $1))) YYABORT; }
  | LPAREN    { if (!($$ = NewStatement(EVST_PLAIN, $1))) YYABORT; }
  | RPAREN    { if (!($$ = NewStatement(EVST_PLAIN, $1))) YYABORT; }
  | COMMA     { if (!($$ = NewStatement(EVST_PLAIN, $1))) YYABORT; }
  ;

%%

int formiq::ParseStatements() { return evsparse() == 0 ? 0 : 1; }

void evserror(const char*) { StatementSyntaxError(); }
